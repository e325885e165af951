// Run-time operations of the model whose bodies belong to report generation.  Each does
// nothing here; generation replaces them by defining them in its own sources (and removing
// them from this file).

#include "report/customreport.h"
#include "report/report.h"
#include "report/rpcontroller.h"
#include "report/rpcustomcontroller.h"

void TRpCustomController::RunRecords() {}
void TRpCustomController::SetUpRun() {}
void TRpCustomController::TearDownRun() {}
void TRpCustomController::RunAfterControllers() {}
void TRpCustomController::RunBeforeControllers() {}
void TRpCustomController::PrintEmpty() {}
void TRpCustomController::PublishOwnValue() {}

void TRpController::RunRecords() {}
void TRpController::SetUpRun() {}
void TRpController::PrintEmpty() {}

void TCustomReport::RunController() {}
void TCustomReport::CreateReport(bool) {}
void TReport::RunController() {}
