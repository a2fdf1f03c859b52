// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

class QFrame;

// A small control showing one color. A click opens a palette of common
// colors beside it; its last entry, "其他颜色...", asks for any color
// through the program's color dialog. There is no transparent choice.
class ColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColorPicker(QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    // The grid of colors that pops up on a click (null until the first one).
    QFrame* ColorGrid() const { return colorGrid_; }
    void OpenColorGrid();

    // The common colors offered, row by row.
    static const QList<QColor>& CommonColors();

signals:
    void ColorChosen(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFrame* BuildColorGrid();
    void Choose(const QColor& color);
    void ChooseOther();

    QColor color_ = Qt::white;
    QFrame* colorGrid_ = nullptr;
};
