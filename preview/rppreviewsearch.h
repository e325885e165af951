#pragma once
// The preview's text search over recorded pages.
//
// A page matches when one of its text-output records contains the search text.  Text is
// compared as whole Unicode strings (every UTF-16 unit, not only its low byte), upper-cased by
// the locale's rules unless the case must match.  Text split over several records is not
// found: each record is one line as a control printed it.

#include "platform/pagepicture.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <memory>

namespace billora::preview {

// The needle to look for: the text as typed with "Match Case", else upper-cased.
QString SearchNeedle(const QString& text, bool matchCase, const QLocale& locale = QLocale());

// True when one text record of `page` holds `needle` (made by SearchNeedle with the same
// matchCase and locale).
bool PageContainsText(
    const PagePicture& page, const QString& needle, bool matchCase, const QLocale& locale = QLocale());

// The numbers (1-based) of the pages that match, in order.  `pageAt(n)` gives page n or none
// (a page not available yet is skipped); it may throw, which ends the search.  Only one search
// runs at a time in the process: one started from inside another finds nothing.
QList<int> SearchPages(int pageCount, const std::function<std::unique_ptr<PagePicture>(int)>& pageAt,
    const QString& text, bool matchCase, const QLocale& locale = QLocale());

} // namespace billora::preview
