#pragma once
// Every message box of the program goes through these functions, so that one replaceable
// hook can answer them: window tests install a hook and never wait on a modal loop.

#include <QString>
#include <functional>

class QWidget;

namespace billora::app {

enum class TPromptKind {
    pkError, // an error's text; one "OK" button
    pkConfirmation, // a question answered "&Yes" or "&No"
    pkSaveChanges, // unsaved changes: "&Save", "&Discard" or "Cancel"
};

// The answers to pkSaveChanges; a hook that answers with a Boolean gives Cancel (false) or
// Save (true), never a silent loss.
enum class TSaveAnswer { saCancel = 0, saSave = 1, saDiscard = 2 };

// Returns 1 for "&Yes" (confirmations) and 0 for "&No"; a TSaveAnswer for pkSaveChanges; the
// value is ignored for errors.
using PromptHook = std::function<int(TPromptKind kind, const QString& title, const QString& text)>;

// Installs a hook that answers every box instead of showing it; an empty hook restores the
// real boxes.  Returns the hook that was installed before.
PromptHook SetPromptHook(PromptHook hook);

// Shows an error's text in a box titled with the program's name.
void ShowError(QWidget* parent, const QString& text);

// Asks a question in a box titled "Confirm" with the buttons "&Yes" and "&No" ("&No" is the
// safe default).  Returns true when the answer is "&Yes".
bool Confirm(QWidget* parent, const QString& text);

// Asks whether to save changes that would otherwise be lost, in a box titled with the
// program's name with the buttons "&Save", "&Discard" and "Cancel" ("&Save" the default,
// Escape is "Cancel").
TSaveAnswer AskSaveChanges(QWidget* parent, const QString& text);

// Runs a command of the user interface; an exception it raises ends the command and is shown
// in an error box, as the user-interface loop shows every error.  Returns false when it
// failed.
bool Protect(QWidget* parent, const std::function<void()>& command);

} // namespace billora::app
