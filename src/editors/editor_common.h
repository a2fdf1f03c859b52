// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>

#include "article.h"

class ListBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The frame the three editing windows share: a top-level window with a fixed
// border, a minimise box and a close box, centred on the screen, closed by
// Esc and deleted once closed. Its form is a Designer file.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the window restored and in front of the others.
    void BringToFront();

protected:
    EditorWindow();

    // Builds the Designer form `Form` on this window, whose size in the form
    // is the window's outer size, border and caption included.
    template <typename Form>
    std::unique_ptr<Form> SetUpForm() {
        auto form = std::make_unique<Form>();
        form->setupUi(this);
        KeepFormSizeAsOuterSize();
        return form;
    }
    // The "关闭" button every editing window has.
    void CloseOnClick(QPushButton* closeButton);

private:
    void KeepFormSizeAsOuterSize();
};

// Shows `window` modally and returns once it has been closed; every other
// window of the program is blocked meanwhile.
void RunModal(EditorWindow* window);

// The two edit boxes where an article waits until a command stores it. The
// content box takes the content font, which a Designer file cannot give: its
// fonts are sized in points, the forms' in pixels.
class ScratchArea {
public:
    ScratchArea(QLineEdit* titleBox, QPlainTextEdit* contentBox);

    qob::Article Read() const;
    qob::Text Title() const;
    void Show(const qob::Article& article);
    void Clear();

    QLineEdit* TitleBox() const { return titleBox_; }
    QPlainTextEdit* ContentBox() const { return contentBox_; }

private:
    QLineEdit* titleBox_;
    QPlainTextEdit* contentBox_;
};

// After the entry at `removed` was deleted: the entry before it, or else the
// first one.
void SelectAfterRemoval(ListBox* box, int removed);
