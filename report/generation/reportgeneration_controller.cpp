// The record loops of generation: the report's controller and every sub-detail's walk their
// records, print headers, details and footers, evaluate groups and run their sub-controllers
// before or after each detail.  See reportgeneration.cpp for the page side.

#include "report/generation/reportgeneration.h"

#include "report/generation/generation_p.h"

#include "platform/error.h"
#include "report/expr/rpevaluator.h"
#include "report/expr/rpevenvironment.h"
#include "report/model/customreport.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/model/rpcontroller.h"
#include "report/model/rpcustomband.h"
#include "report/model/rpgroup.h"
#include "report/pages/rpprinter.h"
#include "store/adoquery.h"
#include "store/dataset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace {

// Values of different kinds never match, so an integer 1 and a float 1.0 count as a group change.
bool SameValue(const TRpEvValue& a, const TRpEvValue& b)
{
    if (a.Kind != b.Kind)
        return false;
    switch (a.Kind) {
    case evInteger:
        return a.IntegerValue == b.IntegerValue;
    case evFloat:
        return a.FloatValue == b.FloatValue;
    case evBoolean:
        return a.BooleanValue == b.BooleanValue;
    case evString:
    case evError:
        return a.StringValue == b.StringValue;
    }
    // Kinds not handled by the switch compare equal once their kinds match.
    return true;
}

// A group with no evaluator, or one that failed to compile, yields a default-constructed value
// each time.
TRpEvValue EvaluateGroup(TRpGroup* group)
{
    TRpEvValue value;
    if (TRpEvaluator* evaluator = group->Evaluator(); evaluator && evaluator->IsCompiled())
        evaluator->Evaluate(value);
    return value;
}

// Storing a value always marks the group changed and its value known.
void StoreGroupValue(TRpGroup* group, const TRpEvValue& value)
{
    group->LastValue = value;
    group->ValueKnown = true;
    group->GroupChanged = true;
}

// Returns true when a group changed; the first changed group and every later one are
// marked changed with their new values stored.
bool CheckGroups(TRpCustomController* controller)
{
    const auto& groups = controller->GroupList();
    for (size_t i = 0; i < groups.size(); ++i) {
        TRpGroup* group = groups[i];
        const TRpEvValue value = EvaluateGroup(group);
        // Example: with groups Country then City, a new city under the same country leaves Country
        // unchanged with its flag cleared, while City and any groups after it are re-evaluated and
        // marked changed.
        if (!group->ValueKnown || !SameValue(group->LastValue, value)) {
            StoreGroupValue(group, value);
            for (size_t j = i + 1; j < groups.size(); ++j)
                StoreGroupValue(groups[j], EvaluateGroup(groups[j]));
            return true;
        }
        group->GroupChanged = false;
    }
    return false;
}

void PrintGroupHeaders(TRpCustomController* controller)
{
    TCustomReport* report = controller->ParentReport();
    // The loop walks a copy of guarded pointers, so a group deleted while a band prints is skipped
    // instead of touched. The pointer is checked again after PrintBand for the same reason.
    for (const QPointer<TRpGroup>& group : billora::GuardedCopy(controller->GroupList())) {
        if (!group || !group->GroupChanged)
            continue;
        report->PrintBand(group);
        if (!group || !report->Run())
            continue;
        group->HeaderPrinted = true;
        // The page of the header is recorded so that ReprintGroupHeaders can tell when a later
        // page has begun.
        group->HeaderPage = report->Run()->PageNumber;
    }
}

void PrintGroupFooters(TRpCustomController* controller)
{
    TCustomReport* report = controller->ParentReport();
    const auto groups = billora::GuardedCopy(controller->GroupList());
    // Footers print innermost first. With Country and City both changed, the City footer comes
    // before the Country footer, the reverse of header order.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        const QPointer<TRpGroup>& group = *it;
        if (!group || !group->GroupChanged)
            continue;
        if (group->FooterBand())
            report->PrintBand(group->FooterBand());
        // Closing the group clears HeaderPrinted, so it is not reprinted on new pages until its
        // next header prints.
        if (group)
            group->HeaderPrinted = false;
    }
}

// A date or time written in a report expression, read with the locale's rules (long, then
// short forms), else as ISO 8601.
QDateTime DateTimeFromText(const QString& text, QMetaType::Type type)
{
    const QLocale locale;
    for (const QLocale::FormatType format : { QLocale::LongFormat, QLocale::ShortFormat }) {
        if (type == QMetaType::QDate) {
            if (const QDate d = locale.toDate(text, format); d.isValid())
                return d.startOfDay();
        } else if (type == QMetaType::QTime) {
            if (const QTime t = locale.toTime(text, format); t.isValid())
                return QDateTime(QDate(1899, 12, 30), t);
        } else if (const QDateTime dt = locale.toDateTime(text, format); dt.isValid()) {
            return dt;
        }
    }
    // When no locale form matches, the full ISO date-time is tried first, then an ISO date alone
    // at the start of its day.
    QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (!iso.isValid())
        if (const QDate d = QDate::fromString(text, Qt::ISODate); d.isValid())
            iso = d.startOfDay();
    return iso;
}

// The value of a Functions entry for a parameter, by the parameter's type (the type of the
// value it holds); a parameter without a value yet takes the entry's own kind.  Invalid:
// leave the parameter as it is.
QVariant ParameterValue(const QVariant& current, const TRpEvValue& value)
{
    // An invalid result tells the caller to keep the parameter's current value, so an evaluation
    // error never overwrites it.
    if (value.Kind == evError)
        return {};
    // The type comes from the value the parameter already holds. Example: an Int parameter given
    // an evFloat result gets an invalid result and stays as it was.
    const auto type = QMetaType::Type(current.metaType().id());
    switch (type) {
    case QMetaType::QString:
        return value.Kind == evString ? QVariant(value.StringValue) : QVariant();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.Kind == evInteger ? QVariant(value.IntegerValue) : QVariant();
    case QMetaType::Bool:
        return value.Kind == evBoolean ? QVariant(value.BooleanValue) : QVariant();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.Kind == evFloat ? QVariant(double(value.FloatValue)) : QVariant();
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: {
        if (value.Kind != evString)
            return {};
        const QDateTime dt = DateTimeFromText(value.StringValue, type);
        if (!dt.isValid())
            return {};
        if (type == QMetaType::QDate)
            return dt.date();
        if (type == QMetaType::QTime)
            return dt.time();
        return dt;
    }
    default:
        break;
    }
    // A parameter holding a value of any other type is left alone. Only a parameter with no value
    // at all takes the evaluated kind as it is.
    if (current.isValid())
        return {};
    switch (value.Kind) {
    case evString:
        return value.StringValue;
    case evInteger:
        return value.IntegerValue;
    case evBoolean:
        return value.BooleanValue;
    case evFloat:
        return double(value.FloatValue);
    case evError:
        break;
    }
    return {};
}

// Fills an open query's parameters from the report's Functions of the same names and opens
// it again.  A closed query stays closed: the user closed it.
void RefreshQueryParameters(TCustomReport* report, TDataSet* dataSet)
{
    // Only ADO queries have parameters to fill; any other data set is ignored.
    auto* query = dynamic_cast<TADOQuery*>(dataSet);
    if (!query || !query->Active())
        return;
    // The query is closed while its parameters change and is reopened at the end, so it reads
    // records with the new values.
    query->Close();
    const QStringList names = report->Functions().Names();
    TParameters& params = query->Parameters();
    for (int i = 0; i < params.Count(); ++i) {
        TParameter& param = params.Items(i);
        const QString upper = param.Name().toUpper();
        bool known = false;
        // Names are compared case-insensitively, and the function is then evaluated by the
        // upper-cased parameter name.
        for (const QString& n : names)
            known = known || n.toUpper() == upper;
        if (!known)
            continue;
        TRpEvValue value;
        report->Functions().EvaluateFunction(upper, value);
        if (const QVariant v = ParameterValue(param.Value(), value); v.isValid())
            param.SetValue(v);
    }
    query->Open();
}

// True when any query parameter shares a name with a report Function, compared case-insensitively.
// SetUpRun stores this in RefreshParams, so the match is done once per run rather than on every
// pass.
bool QueryUsesFunctions(TCustomReport* report, TDataSet* dataSet)
{
    auto* query = dynamic_cast<TADOQuery*>(dataSet);
    if (!query)
        return false;
    const QStringList names = report->Functions().Names();
    for (int i = 0; i < query->Parameters().Count(); ++i)
        for (const QString& n : names)
            if (n.toUpper() == query->Parameters().Items(i).Name().toUpper())
                return true;
    return false;
}

// The count is used only as the divisor for progress. Any case that yields no count gives 1
// instead: not a TReport, no or inactive master, or a billora::Exception from RecordCount.
int MasterRecordCount(TCustomReport* report)
{
    auto* tr = dynamic_cast<TReport*>(report);
    TDataSet* master = tr ? tr->DataSet() : nullptr;
    if (!master || !master->Active())
        return 1;
    try {
        return master->RecordCount();
    } catch (const billora::Exception&) {
        return 1;
    }
}

} // namespace

namespace billora {

// When any group already changed on this record its headers print anyway, so nothing is reprinted.
// Before-controllers are handled first, then this controller's groups, then after-controllers.
void ReprintGroupHeaders(TRpCustomController* controller)
{
    if (!controller)
        return;
    for (TRpGroup* group : controller->GroupList())
        if (group->GroupChanged)
            return;
    for (const QPointer<TRpCustomController>& c : GuardedCopy(controller->BeforeList()))
        if (c)
            ReprintGroupHeaders(c);
    TCustomReport* report = controller->ParentReport();
    if (!report || !report->Run())
        return;
    const int page = report->Run()->PageNumber;
    const auto& groups = controller->GroupList();
    bool any = false;
    for (size_t i = 0; i < groups.size(); ++i) {
        TRpGroup* group = groups[i];
        // Only the first group that reprints on new pages and whose header was printed on an
        // earlier page is taken. Example: groups A (reprint) and B with A's header on page 2, now
        // on page 3: A is marked changed and B is re-evaluated, so both headers print.
        if (group->ReprintOnNewPage() && group->HeaderPrinted && group->HeaderPage != page) {
            group->GroupChanged = true;
            group->HeaderPage = page;
            for (size_t j = i + 1; j < groups.size(); ++j)
                StoreGroupValue(groups[j], EvaluateGroup(groups[j]));
            any = true;
            break;
        }
        // Groups before the chosen one are cleared so that their headers do not print.
        group->GroupChanged = false;
    }
    if (any)
        PrintGroupHeaders(controller);
    for (const QPointer<TRpCustomController>& c : GuardedCopy(controller->AfterList()))
        if (c)
            ReprintGroupHeaders(c);
}

} // namespace billora

// ---------------------------------------------------------------------------------------

namespace {

void PrintEmpty(TRpCustomController* controller);

// Sub-controllers are run from guarded copies, so one deleted during a run is skipped.
void RunBeforeControllers(TRpCustomController* controller)
{
    for (const QPointer<TRpCustomController>& c : billora::GuardedCopy(controller->BeforeList()))
        if (c)
            billora::RunRecords(c);
}

void RunAfterControllers(TRpCustomController* controller)
{
    for (const QPointer<TRpCustomController>& c : billora::GuardedCopy(controller->AfterList()))
        if (c)
            billora::RunRecords(c);
}

// No records: a controller with bands prints them once around its sub-controllers.
void PrintEmpty(TRpCustomController* controller)
{
    // A plain controller prints no bands here but still runs its sub-controllers. The order is
    // header, before-controllers, detail, after-controllers, footer.
    TCustomReport* report = controller->ParentReport();
    auto* rc = dynamic_cast<TRpController*>(controller);
    if (!report)
        return;
    if (rc)
        report->PrintBand(rc->Header());
    RunBeforeControllers(controller);
    if (rc)
        report->PrintBand(rc->Detail());
    RunAfterControllers(controller);
    if (rc)
        report->PrintBand(rc->Footer());
}

} // namespace

namespace billora {

// Must run before RunRecords: each group gets a compiled evaluator and cleared state, with
// HeaderPage starting at 1. This repeats down every sub-controller. TearDownRun is its counterpart
// and frees the evaluators.
void SetUpRun(TRpCustomController* controller)
{
    TCustomReport* report = controller->ParentReport();
    for (TRpGroup* group : controller->GroupList()) {
        TRpEvaluator& evaluator = group->CreateEvaluator();
        if (report) {
            // Without a run, the evaluator gets no cursors.
            evaluator.SetCursors(report->Run() ? &report->Run()->Cursors : nullptr);
            evaluator.SetLocalEnvironment(&report->Functions());
        }
        evaluator.Compile(group->Expression());
        group->ValueKnown = false;
        group->GroupChanged = false;
        group->HeaderPrinted = false;
        group->HeaderPage = 1;
    }
    controller->ClearExpressions();
    for (TRpCustomController* c : controller->BeforeList())
        SetUpRun(c);
    for (TRpCustomController* c : controller->AfterList())
        SetUpRun(c);
    if (auto* rc = dynamic_cast<TRpController*>(controller))
        rc->RefreshParams = report && QueryUsesFunctions(report, rc->DataSet());
}

void TearDownRun(TRpCustomController* controller)
{
    for (TRpGroup* group : controller->GroupList())
        group->FreeEvaluator();
    for (TRpCustomController* c : controller->BeforeList())
        TearDownRun(c);
    for (TRpCustomController* c : controller->AfterList())
        TearDownRun(c);
}

// One loop for every controller: the plain one has no cursor, record source or bands and
// takes the no-data path.
void RunRecords(TRpCustomController* controller)
{
    // Clearing ValueKnown makes the first CheckGroups treat every group as changed, so all headers
    // print for the first record.
    for (TRpGroup* group : controller->GroupList())
        group->ValueKnown = false;
    TCustomReport* report = controller->ParentReport();
    if (!report || !report->Run())
        return;
    TRpReportRun& run = *report->Run();
    auto* rc = dynamic_cast<TRpController*>(controller);
    TDataSet* dataSet = rc ? rc->DataSet() : nullptr;
    // Parameters are refreshed before the cursor is read, so the records match the current
    // Function values.
    if (dataSet && rc->RefreshParams)
        RefreshQueryParameters(report, dataSet);
    const bool hasCursor = dataSet && dataSet->Active();
    // A controller with neither an active cursor nor an OnNeedData handler takes the no-data path.
    if (!rc || (!hasCursor && !rc->OnNeedData)) {
        if (controller->PrintIfEmpty())
            PrintEmpty(controller);
        return;
    }

    bool moreData = true;
    int recordCount = 0;
    if (hasCursor) {
        dataSet->First();
        moreData = !dataSet->Eof();
        if (dynamic_cast<TReport*>(report))
            recordCount = MasterRecordCount(report);
        // An empty cursor prints the empty form once. The function then returns at the moreData
        // check, after DetailNumber has been reset.
        if (!moreData && rc->PrintIfEmpty())
            PrintEmpty(rc);
    } else {
        // Without a cursor, the handler decides through moreData whether a first record exists.
        rc->OnNeedData(rc->OwnerComponent(), moreData);
    }

    rc->DetailNumber = 0;
    if (rc->Detail())
        rc->Detail()->SetController(rc);
    if (!moreData)
        return;

    // Pending events are processed so that a cancel from the interface is seen before anything
    // prints.
    QCoreApplication::processEvents();
    if (report->Cancelled())
        return;

    const bool ownerIsReport = rc->OwnerComponent() == report;
    if (rc->Header()) {
        report->PrintBand(rc->Header());
        if (ownerIsReport)
            run.TitlePrinted = true;
    }
    // The report's column header prints on the first page, or on every start when running as part
    // of a composite run.
    if (ownerIsReport && (run.PageNumber <= 1 || run.Part != TRpRunPart::Whole)) {
        TRpCustomBand* columnHeader = report->FindBand(rbColumnHeader);
        if (columnHeader && columnHeader->Enabled()) {
            report->PrintBand(columnHeader);
            run.TitlePrinted = true;
        }
    }
    CheckGroups(rc);

    auto* tr = dynamic_cast<TReport*>(report);
    // Progress is reported only while walking the report's own master data set.
    const bool isMaster = tr && hasCursor && tr->DataSet() == dataSet;
    while (moreData) {
        QCoreApplication::processEvents();
        if (report->Printer() && report->Printer()->Cancelled())
            return;
        if (report->Cancelled())
            return;
        ++rc->DetailNumber;
        PrintGroupHeaders(rc);
        RunBeforeControllers(rc);
        report->PrintBand(rc->Detail());
        RunAfterControllers(rc);
        if (hasCursor) {
            dataSet->Next();
            moreData = !dataSet->Eof();
        } else {
            // The handler must set moreData back to true for another record; otherwise the loop
            // ends.
            moreData = false;
            rc->OnNeedData(rc->OwnerComponent(), moreData);
        }
        if (CheckGroups(rc)) {
            // Groups are compared on the next record, so the cursor steps back and footers print
            // with the values of the record they close, then steps forward again.
            if (hasCursor) {
                dataSet->Prior();
                PrintGroupFooters(rc);
                dataSet->Next();
            } else {
                PrintGroupFooters(rc);
            }
        }
        if (isMaster && recordCount != 0 && report->Printer())
            report->Printer()->SetProgressValue(rc->DetailNumber * 100 / recordCount);
    }

    // Flipping the flags means groups whose footers already printed in the last pass do not print
    // them again. Every group not closed yet prints its footer now.
    for (TRpGroup* group : rc->GroupList())
        group->GroupChanged = !group->GroupChanged;
    PrintGroupFooters(rc);

    TRpCustomBand* footer = rc->Footer();
    if (!footer)
        return;
    // No page exists yet when nothing printed, so one is started before the footer.
    if (run.PageNumber == 0)
        report->StartNewPage();
    // A footer taller than the space left moves to the next column before printing.
    if (footer->Size().NativeHeight() > report->SpaceLeft())
        report->NextColumn();
    report->PrintBand(footer);
}

} // namespace billora
