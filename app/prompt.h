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
};

// Returns true for "&Yes" (confirmations); the value is ignored for errors.
using PromptHook = std::function<bool(TPromptKind kind, const QString& title, const QString& text)>;

// Installs a hook that answers every box instead of showing it; an empty hook restores the
// real boxes.  Returns the hook that was installed before.
PromptHook SetPromptHook(PromptHook hook);

// Shows an error's text in a box titled with the program's name.
void ShowError(QWidget* parent, const QString& text);

// Asks a question in a box titled "Confirm" with the buttons "&Yes" and "&No" ("&No" is the
// safe default).  Returns true when the answer is "&Yes".
bool Confirm(QWidget* parent, const QString& text);

// Runs a command of the user interface; an exception it raises ends the command and is shown
// in an error box, as the user-interface loop shows every error.  Returns false when it
// failed.
bool Protect(QWidget* parent, const std::function<void()>& command);

} // namespace billora::app
