/*
 * Tests for the export filter library and the base export filter. Filter classes are registered by
 * class; each entry keeps a name and extension read from a short-lived instance, and the
 * save-dialog string lists the report file first and then the entries in registration order.
 * Removal matches entries by name, and components add and remove entries in the global library
 * over their lifetime. ExportThroughLibrary turns a 1-based dialog choice into one filter instance
 * that lives only for the callback. gLiveFilters is shared by all tests, and each test that makes
 * filters expects it back at zero.
 */
#include "report/export/rpexportfilterlibrary.h"

#include "platform/error.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Counts TNamedFilter instances now alive: up in the constructor, down in the destructor. A zero
// after a call shows that every instance the library made was destroyed again. TSameNameFilter is
// not counted.
int gLiveFilters = 0;

// N picks the texts: 1 gives the text filter's name and extension, and any other value gives the
// PDF ones.
template <int N> class TNamedFilter : public TRpExportFilter {
public:
    explicit TNamedFilter(const QString& FileName)
        : TRpExportFilter(FileName)
    {
        ++gLiveFilters;
    }
    ~TNamedFilter() override { --gLiveFilters; }
    QString GetFilterName() const override { return N == 1 ? u"Text file"_s : u"PDF document"_s; }
    QString GetExtension() const override { return N == 1 ? u"TXT"_s : u"PDF"_s; }
};
using TTextLike = TNamedFilter<1>;
using TPdfLike = TNamedFilter<2>;

// A different class that happens to carry the text filter's name.
class TSameNameFilter : public TRpExportFilter {
public:
    using TRpExportFilter::TRpExportFilter;
    QString GetFilterName() const override { return u"Text file"_s; }
    QString GetExtension() const override { return u"ASC"_s; }
};

TEST(ExportFilterLibrary, EmptyLibraryOffersOnlyTheReportFile)
{
    TRpExportFilterLibrary library;
    EXPECT_EQ(library.SaveDialogFilter(), u"DedezAvodor file(*.BRP)|*.BRP"_s);
}

TEST(ExportFilterLibrary, EntriesFollowRegistrationAndProbesAreFreed)
{
    TRpExportFilterLibrary library;
    // PDF is registered before text, and the dialog string below keeps that order, so entries are
    // not sorted by name.
    library.AddFilter(TRpExportFilterClassOf<TPdfLike>);
    library.AddFilter(TRpExportFilterClassOf<TTextLike>);
    // The entries hold names read from filter instances, so zero here means each instance made to
    // read them was freed.
    EXPECT_EQ(gLiveFilters, 0);
    EXPECT_EQ(library.SaveDialogFilter(),
        u"DedezAvodor file(*.BRP)|*.BRP|PDF document (*.PDF)|*.PDF|Text file (*.TXT)|*.TXT"_s);
    ASSERT_EQ(library.Filters().size(), 2u);
    EXPECT_EQ(library.Filters()[1]->ExportFilterClass, TRpExportFilterClassOf<TTextLike>);
}

// Two live copies of a form register each filter twice; closing one copy removes the first
// entry with the probe's name, whatever class registered it.
TEST(ExportFilterLibrary, RemoveTakesTheFirstEntryWithTheSameName)
{
    TRpExportFilterLibrary library;
    // Entries become [TSameNameFilter "Text file"/ASC, PDF, TTextLike "Text file"/TXT]. Removing
    // by the TTextLike probe's name drops index 0, so what is left is PDF then the TXT entry.
    library.AddFilter(TRpExportFilterClassOf<TSameNameFilter>);
    library.AddFilter(TRpExportFilterClassOf<TPdfLike>);
    library.AddFilter(TRpExportFilterClassOf<TTextLike>);
    library.RemoveFilter(TRpExportFilterClassOf<TTextLike>);
    ASSERT_EQ(library.Filters().size(), 2u);
    EXPECT_EQ(library.Filters()[0]->FilterName, u"PDF document"_s);
    EXPECT_EQ(library.Filters()[1]->Extension, u"TXT"_s);
    // This drops the remaining "Text file" entry. The next call finds no match and leaves the one
    // PDF entry.
    library.RemoveFilter(TRpExportFilterClassOf<TTextLike>);
    library.RemoveFilter(TRpExportFilterClassOf<TTextLike>); // no match: unchanged
    EXPECT_EQ(library.Filters().size(), 1u);
    EXPECT_EQ(gLiveFilters, 0);
}

TEST(ExportFilterLibrary, ComponentsRegisterWhileTheyLive)
{
    // The global library may already hold entries from elsewhere, so only the change in its count
    // is checked.
    const size_t before = ExportFilterLibrary().Filters().size();
    {
        TRpExportFilterComponent first(TRpExportFilterClassOf<TPdfLike>);
        // Two components of one class give two entries, because registration does not merge
        // duplicates.
        TRpExportFilterComponent second(TRpExportFilterClassOf<TPdfLike>);
        EXPECT_EQ(ExportFilterLibrary().Filters().size(), before + 2);
    }
    EXPECT_EQ(ExportFilterLibrary().Filters().size(), before);
}

TEST(ExportFilterLibrary, SaveChoiceRunsTheChosenFilterAndAlwaysFreesIt)
{
    TRpExportFilterLibrary library;
    library.AddFilter(TRpExportFilterClassOf<TTextLike>);
    library.AddFilter(TRpExportFilterClassOf<TPdfLike>);

    QString seen;
    const auto onExport = [&](TRpExportFilter* filter) {
        seen = filter->GetFilterName() + u" "_s + filter->FileName();
        EXPECT_EQ(gLiveFilters, 1);
    };
    // Choice 1 is the report file itself, so no filter is made. Choice 2 is the first registered
    // entry (text) and 3 the second (PDF), which matches the name seen below.
    EXPECT_FALSE(ExportThroughLibrary(library, 1, u"a.brp"_s, onExport)); // the report file
    EXPECT_TRUE(ExportThroughLibrary(library, 3, u"/tmp/out.pdf"_s, onExport));
    EXPECT_EQ(seen, u"PDF document /tmp/out.pdf"_s);
    EXPECT_FALSE(ExportThroughLibrary(library, 4, u"x"_s, onExport)); // past the entries
    // Pages loaded from a report file have no export callback: nothing happens.
    EXPECT_FALSE(ExportThroughLibrary(library, 2, u"x"_s, nullptr));

    const auto failing = [](TRpExportFilter*) { throw EInOutError(u"cannot create x"_s); };
    // The callback's exception reaches the caller, and the count below shows the filter was still
    // destroyed.
    EXPECT_THROW(ExportThroughLibrary(library, 2, u"x"_s, failing), EInOutError);
    EXPECT_EQ(gLiveFilters, 0);
}

TEST(ExportFilter, BaseTextsAndActiveFlag)
{
    TRpExportFilter filter(u"out.txt"_s);
    EXPECT_EQ(filter.GetFilterName(), u"Abstract filter"_s);
    EXPECT_EQ(filter.GetDescription(), u"Abstract non-working export filter"_s);
    EXPECT_TRUE(filter.GetExtension().isEmpty());
    EXPECT_FALSE(filter.IsContinuous());
    EXPECT_EQ(filter.Owner(), nullptr);
    EXPECT_EQ(filter.RpPrinter(), nullptr);
    EXPECT_FALSE(filter.Active());
    // The run below uses a 2100 by 2970 page, and the base filter reports Active only between
    // Start and Finish.
    filter.EndPage(); // the first EndPage of a run comes before anything started
    filter.Start(2100, 2970, TFont());
    EXPECT_TRUE(filter.Active());
    filter.Finish();
    EXPECT_FALSE(filter.Active());
}

} // namespace
