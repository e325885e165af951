/*
 * Scans a query text for names written as a colon and a letter or underscore, skipping quoted
 * strings, bracketed identifiers and both comment styles, and rebuilds the parameter list in order
 * of first appearance. Names match case-insensitively, so ":ID" and ":id" give one parameter. A
 * name that was already listed keeps its value, because the old list is still in place while the
 * new one is built and replaces it only at the end. ParamByName throws where FindParam returns
 * nullptr.
 */
#include "store/parameters.h"

#include "platform/error.h"

using namespace Qt::Literals::StringLiterals;

void TParameters::ParseSQL(const QString& sql)
{
    std::vector<TParameter> found;
    auto known = [&](const QString& name) {
        for (const TParameter& p : found)
            if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A quote, backtick or '[' skips to its closing character; an unclosed one skips the rest
        // of the text, so a name after it is not found.
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype end = sql.indexOf(close, i + 1);
            i = end < 0 ? n : end;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype end = sql.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')
            && (i == 0 || sql[i - 1] != u':')) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!known(name)) {
                TParameter p(name);
                // FindParam still searches items_, the list from the previous parse, which is how
                // a kept name gets its old value.
                if (TParameter* old = FindParam(name))
                    p.SetValue(old->Value());
                found.push_back(p);
            }
            // j is the first character after the name; j - 1 because the loop's ++i moves on to
            // it.
            i = j - 1;
        }
    }
    items_ = std::move(found);
}

TParameter* TParameters::FindParam(const QString& name)
{
    for (TParameter& p : items_)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParameter& TParameters::ParamByName(const QString& name)
{
    if (TParameter* p = FindParam(name))
        return *p;
    throw EDatabaseError(u"Parameter '%1' not found"_s.arg(name));
}
