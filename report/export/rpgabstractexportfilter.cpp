/*
 * Routes a streaming writer's bytes into an ExportFile it owns, or into a memory buffer when
 * FileName is empty at Start. Finish commits the file before the base clears Active.
 */
#include "report/export/rpgabstractexportfilter.h"

TRpGAbstractExportFilter::~TRpGAbstractExportFilter() = default;

void TRpGAbstractExportFilter::Start(int PaperWidth, int PaperLength, const TFont& Font)
{
    CreateStream(FileName());
    TRpExportFilter::Start(PaperWidth, PaperLength, Font);
}

void TRpGAbstractExportFilter::Finish()
{
    CloseStream();
    TRpExportFilter::Finish();
}

void TRpGAbstractExportFilter::CreateStream(const QString& FileName)
{
    // Resetting an uncommitted file drops its temporary, and memory is cleared so each export
    // starts empty.
    memory_.clear();
    file_.reset();
    if (!FileName.isEmpty())
        file_ = std::make_unique<billora::ExportFile>(FileName);
}

void TRpGAbstractExportFilter::CloseStream()
{
    if (file_)
        file_->Commit();
    file_.reset();
}

void TRpGAbstractExportFilter::WriteText(QByteArrayView S)
{
    if (file_)
        file_->Write(S);
    else
        memory_.append(S);
}
