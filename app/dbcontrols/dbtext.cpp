/*
 * Shows the bound field's display text in a label, reloaded by the link on every data or editing
 * change. With shrink-to-fit on, Fit lowers the point size in half-point steps until the text fits
 * its width. If even the smallest size is too wide, it sets elide_ so that paintEvent draws the
 * text ending in an ellipsis. Load, resizes and SetShrinkToFit each rerun Fit.
 */
#include "app/dbcontrols/dbtext.h"

#include "store/field.h"

#include <QFontMetrics>
#include <QPainter>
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
    // The current font becomes the size Fit always starts from, so the font must be set before
    // this call.
    designed_ = font();
    Fit();
}

void TDBText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Fit();
}

void TDBText::paintEvent(QPaintEvent* event)
{
    if (!elide_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect r = contentsRect();
    painter.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

void TDBText::Fit()
{
    if (!shrink_)
        return;
    QFont f = designed_;
    const int room = contentsRect().width() - 2;
    const qreal designedSize = f.pointSizeF() > 0 ? f.pointSizeF() : 8;
    // An italic face leans past its advance; the ink counts.
    auto fits = [this, room](const QFont& font) {
        const QFontMetrics metrics(font);
        return std::max(metrics.horizontalAdvance(text()), metrics.boundingRect(text()).width()) <= room;
    };
    // Example: designed at 10 points, the loop tries 10, 9.5, 9 and so on; after 6.5 fails it sets
    // 6 and stops, so 6 is the smallest size tried.
    for (qreal size = designedSize; size > 6 && !fits(f); size -= 0.5)
        f.setPointSizeF(size - 0.5);
    // Checked again at the final size, because the loop may end at 6 points without the text
    // fitting.
    elide_ = !fits(f);
    if (f != font())
        setFont(f);
    setToolTip(f == designed_ && !elide_ ? QString() : text());
}
