// The record loops of generation: the report's controller and every sub-detail's walk their
// records, print headers, details and footers, evaluate groups and run their sub-controllers
// before or after each detail.  See reportgeneration.cpp for the page side.

#include "report/generation/reportgeneration.h"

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

namespace billora {
extern bool gCompositeRun;
}

namespace {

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
    return true;
}

TRpEvValue EvaluateGroup(TRpGroup* group)
{
    TRpEvValue value;
    if (TRpEvaluator* evaluator = group->Evaluator(); evaluator && evaluator->IsCompiled())
        evaluator->Evaluate(value);
    return value;
}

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
    for (TRpGroup* group : controller->GroupList()) {
        if (!group->GroupChanged)
            continue;
        report->PrintBand(group);
        group->HeaderPrinted = true;
        group->HeaderPage = report->PageNumber;
    }
}

void PrintGroupFooters(TRpCustomController* controller)
{
    TCustomReport* report = controller->ParentReport();
    const auto& groups = controller->GroupList();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        TRpGroup* group = *it;
        if (!group->GroupChanged)
            continue;
        if (group->FooterBand())
            report->PrintBand(group->FooterBand());
        group->HeaderPrinted = false;
    }
}

// Fills a query's parameters from the report's Functions of the same names and reopens it.
void RefreshQueryParameters(TCustomReport* report, TDataSet* dataSet)
{
    auto* query = dynamic_cast<TADOQuery*>(dataSet);
    if (!query)
        return;
    query->Close();
    const QStringList names = report->Functions().Names();
    TParameters& params = query->Parameters();
    for (int i = 0; i < params.Count(); ++i) {
        TParameter& param = params.Items(i);
        const QString upper = param.Name().toUpper();
        bool known = false;
        for (const QString& n : names)
            known = known || n.toUpper() == upper;
        if (!known)
            continue;
        TRpEvValue value;
        report->Functions().EvaluateFunction(upper, value);
        switch (value.Kind) {
        case evString:
            param.SetValue(value.StringValue);
            break;
        case evInteger:
            param.SetValue(value.IntegerValue);
            break;
        case evBoolean:
            param.SetValue(value.BooleanValue);
            break;
        case evFloat:
            param.SetValue(value.FloatValue);
            break;
        case evError:
            break;
        }
    }
    query->Open();
}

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

void ReprintGroupHeaders(TRpCustomController* controller)
{
    if (!controller)
        return;
    for (TRpGroup* group : controller->GroupList())
        if (group->GroupChanged)
            return;
    for (TRpCustomController* c : controller->BeforeList())
        ReprintGroupHeaders(c);
    TCustomReport* report = controller->ParentReport();
    const auto& groups = controller->GroupList();
    bool any = false;
    for (size_t i = 0; i < groups.size(); ++i) {
        TRpGroup* group = groups[i];
        if (group->ReprintOnNewPage() && group->HeaderPrinted && group->HeaderPage != report->PageNumber) {
            group->GroupChanged = true;
            group->HeaderPage = report->PageNumber;
            for (size_t j = i + 1; j < groups.size(); ++j)
                StoreGroupValue(groups[j], EvaluateGroup(groups[j]));
            any = true;
            break;
        }
        group->GroupChanged = false;
    }
    if (any)
        PrintGroupHeaders(controller);
    for (TRpCustomController* c : controller->AfterList())
        ReprintGroupHeaders(c);
}

} // namespace billora

// ---------------------------------------------------------------------------------------

void TRpCustomController::SetUpRun()
{
    TCustomReport* report = ParentReport();
    for (TRpGroup* group : GroupList()) {
        TRpEvaluator& evaluator = group->CreateEvaluator();
        if (report) {
            evaluator.SetCursors(&report->Cursors);
            evaluator.SetLocalEnvironment(&report->Functions());
        }
        evaluator.Compile(group->Expression());
        group->ValueKnown = false;
        group->GroupChanged = false;
        group->HeaderPrinted = false;
        group->HeaderPage = 1;
    }
    ClearExpressions();
    for (TRpCustomController* c : BeforeList())
        c->SetUpRun();
    for (TRpCustomController* c : AfterList())
        c->SetUpRun();
}

void TRpCustomController::TearDownRun()
{
    for (TRpGroup* group : GroupList())
        group->FreeEvaluator();
    for (TRpCustomController* c : BeforeList())
        c->TearDownRun();
    for (TRpCustomController* c : AfterList())
        c->TearDownRun();
}

void TRpCustomController::RunAfterControllers()
{
    for (TRpCustomController* c : std::vector<TRpCustomController*>(AfterList()))
        c->RunRecords();
}

void TRpCustomController::RunBeforeControllers()
{
    for (TRpCustomController* c : std::vector<TRpCustomController*>(BeforeList()))
        c->RunRecords();
}

void TRpCustomController::PrintEmpty()
{
    RunBeforeControllers();
    RunAfterControllers();
}

void TRpCustomController::PublishOwnValue() { }

// A controller without a cursor of its own: it only has the no-data path.
void TRpCustomController::RunRecords()
{
    for (TRpGroup* group : GroupList())
        group->ValueKnown = false;
    if (PrintIfEmpty())
        PrintEmpty();
}

void TRpController::SetUpRun()
{
    TRpCustomController::SetUpRun();
    TCustomReport* report = ParentReport();
    RefreshParams = report && QueryUsesFunctions(report, DataSet());
}

void TRpController::PrintEmpty()
{
    TCustomReport* report = ParentReport();
    if (!report)
        return;
    report->PrintBand(Header());
    RunBeforeControllers();
    report->PrintBand(Detail());
    RunAfterControllers();
    report->PrintBand(Footer());
}

void TRpController::RunRecords()
{
    for (TRpGroup* group : GroupList())
        group->ValueKnown = false;
    TCustomReport* report = ParentReport();
    TDataSet* dataSet = DataSet();
    if (dataSet && RefreshParams && report)
        RefreshQueryParameters(report, dataSet);
    const bool hasCursor = dataSet && dataSet->Active();
    if ((!hasCursor && !OnNeedData) || !report) {
        if (PrintIfEmpty() && report)
            PrintEmpty();
        return;
    }

    bool moreData = true;
    int recordCount = 0;
    if (hasCursor) {
        dataSet->First();
        moreData = !dataSet->Eof();
        if (dynamic_cast<TReport*>(report))
            recordCount = MasterRecordCount(report);
        if (!moreData && PrintIfEmpty())
            PrintEmpty();
    } else {
        OnNeedData(OwnerComponent(), moreData);
    }

    DetailNumber = 0;
    if (Detail())
        Detail()->SetController(this);
    if (!moreData)
        return;

    QCoreApplication::processEvents();
    if (report->Cancelled)
        return;

    const bool ownerIsReport = OwnerComponent() == report;
    if (Header()) {
        report->PrintBand(Header());
        if (ownerIsReport)
            report->TitlePrinted = true;
    }
    if (ownerIsReport && (report->PageNumber <= 1 || billora::gCompositeRun)) {
        TRpCustomBand* columnHeader = report->FindBand(rbColumnHeader);
        if (columnHeader && columnHeader->Enabled()) {
            report->PrintBand(columnHeader);
            report->TitlePrinted = true;
        }
    }
    CheckGroups(this);

    auto* tr = dynamic_cast<TReport*>(report);
    const bool isMaster = tr && hasCursor && tr->DataSet() == dataSet;
    while (moreData) {
        QCoreApplication::processEvents();
        if (report->Printer() && report->Printer()->Cancelled())
            return;
        if (report->Cancelled)
            return;
        ++DetailNumber;
        PrintGroupHeaders(this);
        RunBeforeControllers();
        report->PrintBand(Detail());
        RunAfterControllers();
        if (hasCursor) {
            dataSet->Next();
            moreData = !dataSet->Eof();
        } else {
            moreData = false;
            OnNeedData(OwnerComponent(), moreData);
        }
        if (CheckGroups(this)) {
            if (hasCursor) {
                dataSet->Prior();
                PrintGroupFooters(this);
                dataSet->Next();
            } else {
                PrintGroupFooters(this);
            }
        }
        if (isMaster && recordCount != 0 && report->Printer())
            report->Printer()->SetProgressValue(DetailNumber * 100 / recordCount);
    }

    for (TRpGroup* group : GroupList())
        group->GroupChanged = !group->GroupChanged;
    PrintGroupFooters(this);

    if (!Footer())
        return;
    if (report->PageNumber == 0)
        report->StartNewPage();
    if (Footer()->Size().NativeHeight() > report->SpaceLeft())
        report->NextColumn();
    report->PrintBand(Footer());
}
