// SPDX-License-Identifier: GPL-3.0-or-later
#include "color_picker.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include "messages.h"
#include "prompter.h"

namespace {

// Swatch i sits at row i / 8, column i % 8, so the 48 common colors fill six rows; index 9, for
// one, lands at row 1, column 1.
constexpr int kGridColumns = 8;
constexpr int kSwatchSize = 16;
// Width kept at the right of the picker's face for the drop-down arrow.
constexpr int kArrowWidth = 16;
// Margin around a swatch's icon, around the popup's contents and inside the picker's face.
constexpr int kInset = 4;

// Gives "(r, g, b)", for example "(255, 128, 0)", used both as tooltip and as accessible name so
// the color can be told in words.
QString ColorName(const QColor& color) {
    return QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// A flat 20-by-20 button (16 plus the 4 inset) whose icon is a 16-pixel square of the color; the
// caller connects its click.
QToolButton* Swatch(const QColor& color, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setFixedSize(kSwatchSize + kInset, kSwatchSize + kInset);
    button->setAutoRaise(true);
    QPixmap pixmap(kSwatchSize, kSwatchSize);
    pixmap.fill(color);
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
    button->setToolTip(ColorName(color));
    button->setAccessibleName(ColorName(color));
    return button;
}

// A filled, unoutlined triangle pointing down, 8 pixels wide and 4 high, centred in `box`.
void DrawArrow(QPainter& painter, const QRect& box, const QColor& color) {
    const QPoint centre = box.center();
    const QPolygon arrow({centre + QPoint(-4, -2), centre + QPoint(4, -2), centre + QPoint(0, 2)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(arrow);
}

}  // namespace

// Strong focus lets Tab or a click focus the picker, so that keyPressEvent can open the grid.
ColorPicker::ColorPicker(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(ColorName(color_));
}

// Built once on first call and shared by every picker; the order fixes each color's place in the
// grid.
const QList<QColor>& ColorPicker::CommonColors() {
    static const QList<QColor> colors = {
        {255, 128, 128}, {255, 255, 128}, {128, 255, 128}, {0, 255, 128},
        {128, 255, 255}, {0, 128, 255},   {255, 128, 192}, {255, 128, 255},
        {255, 0, 0},     {255, 255, 0},   {128, 255, 0},   {0, 255, 64},
        {0, 255, 255},   {0, 128, 192},   {128, 128, 192}, {255, 0, 255},
        {128, 64, 64},   {255, 128, 64},  {0, 255, 0},     {0, 128, 128},
        {0, 64, 128},    {128, 128, 255}, {128, 0, 64},    {255, 0, 128},
        {128, 0, 0},     {255, 128, 0},   {0, 128, 0},     {0, 128, 64},
        {0, 0, 255},     {0, 0, 160},     {128, 0, 128},   {128, 0, 255},
        {64, 0, 0},      {128, 64, 0},    {0, 64, 0},      {0, 64, 64},
        {0, 0, 128},     {0, 0, 64},      {64, 0, 64},     {64, 0, 128},
        {0, 0, 0},       {128, 128, 0},   {128, 128, 64},  {128, 128, 128},
        {64, 128, 128},  {192, 192, 192}, {64, 64, 64},    {255, 255, 255},
    };
    return colors;
}

// Emits nothing: only Choose tells listeners, so setting the color from code never fires
// ColorChosen.
void ColorPicker::SetColor(const QColor& color) {
    color_ = color;
    setAccessibleName(ColorName(color_));
    update();
}

// The popup is made on first opening and kept, then placed just below the picker's bottom-left
// corner in screen coordinates.
void ColorPicker::OpenColorGrid() {
    if (!colorGrid_) colorGrid_ = BuildColorGrid();
    colorGrid_->move(mapToGlobal(QPoint(0, height())));
    colorGrid_->show();
}

QFrame* ColorPicker::BuildColorGrid() {
    // As the picker's child the popup goes with it; Qt::Popup closes it when the user clicks
    // elsewhere.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    const QList<QColor>& colors = CommonColors();
    for (int i = 0; i < colors.size(); ++i) {
        QToolButton* swatch = Swatch(colors[i], popup);
        // Each swatch's color is captured by value, so every button chooses its own.
        connect(swatch, &QToolButton::clicked, this, [this, color = colors[i]] { Choose(color); });
        grid->addWidget(swatch, i / kGridColumns, i % kGridColumns);
    }
    column->addLayout(grid);
    auto* other = new QPushButton(messages::kOtherColorCaption, popup);
    connect(other, &QPushButton::clicked, this, &ColorPicker::ChooseOther);
    column->addWidget(other);
    return popup;
}

void ColorPicker::Choose(const QColor& color) {
    colorGrid_->hide();
    SetColor(color);
    emit ColorChosen(color);
}

// The grid is hidden before the dialog opens; a cancelled dialog keeps the color and emits
// nothing.
void ColorPicker::ChooseOther() {
    colorGrid_->hide();
    if (std::optional<QColor> chosen = Prompts().ChooseColor(color_)) Choose(*chosen);
}

void ColorPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::StyledPanel;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &frame, &painter, this);
    // For a 100-by-24 picker, inside is 92 by 16 at (4, 4) and the swatch 76 by 16, leaving 16
    // pixels for the arrow.
    const QRect inside = rect().adjusted(kInset, kInset, -kInset, -kInset);
    const QRect swatch = inside.adjusted(0, 0, -kArrowWidth, 0);
    painter.fillRect(swatch, color_);
    painter.setPen(palette().color(QPalette::Dark));
    // One pixel less on the right and bottom keeps the outline within the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    DrawArrow(painter, QRect(swatch.right(), inside.top(), kArrowWidth, inside.height()),
              palette().color(QPalette::ButtonText));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = inside.adjusted(-2, -2, 2, 2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ColorPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) OpenColorGrid();
    else QWidget::mousePressEvent(event);
}

void ColorPicker::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Space, Down, Return and Enter open the grid, as a left click does; other keys go to QWidget.
    if (key == Qt::Key_Space || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)
        OpenColorGrid();
    else QWidget::keyPressEvent(event);
}
