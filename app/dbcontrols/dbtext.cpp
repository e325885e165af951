#include "app/dbcontrols/dbtext.h"

#include "store/field.h"

TDBText::TDBText(QWidget* parent)
    : QLabel(parent)
{
    link_.OnDataChange = [this] { Load(); };
    link_.OnEditingChange = [this] { Load(); };
}

void TDBText::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    Load();
}

void TDBText::SetDataField(const QString& fieldName)
{
    link_.SetFieldName(fieldName);
    Load();
}

void TDBText::Load()
{
    TField* f = link_.Field();
    setText(f ? f->DisplayText() : QString());
}
