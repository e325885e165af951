#include "app/dbcontrols/dbtext.h"

#include "store/field.h"

#include <QFontMetrics>
#include <algorithm>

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
    Fit();
}

void TDBText::SetShrinkToFit(bool shrink)
{
    shrink_ = shrink;
    designed_ = font();
    Fit();
}

void TDBText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Fit();
}

void TDBText::Fit()
{
    if (!shrink_)
        return;
    QFont f = designed_;
    const int room = contentsRect().width() - 2;
    const qreal designedSize = f.pointSizeF() > 0 ? f.pointSizeF() : 8;
    for (qreal size = designedSize; size > 6; size -= 0.5) {
        f.setPointSizeF(size);
        const QFontMetrics metrics(f);
        // An italic face leans past its advance; the ink counts.
        if (std::max(metrics.horizontalAdvance(text()), metrics.boundingRect(text()).width()) <= room)
            break;
    }
    if (f != font())
        setFont(f);
    setToolTip(f == designed_ ? QString() : text());
}
