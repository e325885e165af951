#include "preview/rppreviewsearch.h"

namespace billora::preview {

namespace {

bool gSearching = false;

} // namespace

QString SearchNeedle(const QString& text, bool matchCase, const QLocale& locale)
{
    return matchCase ? text : locale.toUpper(text);
}

bool PageContainsText(const PagePicture& page, const QString& needle, bool matchCase, const QLocale& locale)
{
    for (const PictureText& record : page.TextRecords()) {
        const QString haystack = matchCase ? record.text : locale.toUpper(record.text);
        if (haystack.contains(needle))
            return true;
    }
    return false;
}

QList<int> SearchPages(int pageCount, const std::function<std::unique_ptr<PagePicture>(int)>& pageAt,
    const QString& text, bool matchCase, const QLocale& locale)
{
    // The search lets no window messages run, so a second search can only start from inside
    // the first (a page callback); waiting for the first would wait for ever.
    if (gSearching)
        return {};
    gSearching = true;
    struct Done {
        ~Done() { gSearching = false; }
    } done;
    const QString needle = SearchNeedle(text, matchCase, locale);
    QList<int> found;
    for (int n = 1; n <= pageCount; ++n) {
        const std::unique_ptr<PagePicture> page = pageAt(n);
        if (page && PageContainsText(*page, needle, matchCase, locale))
            found << n;
    }
    return found;
}

} // namespace billora::preview
