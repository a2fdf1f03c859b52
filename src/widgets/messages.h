// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Every message the program shows in a message box or a status line, the
// captions of controls made in code, and the filters of its file dialogs;
// the texts of the forms are in the forms.
namespace messages {

inline const QString kCaption = QStringLiteral("友情提示!");

// Opening, paging and saving the open book.
inline const QString kCannotOpenBook = QStringLiteral("打开电子书失败,请检查文件是否正常!");
inline const QString kNotABook = QStringLiteral("此电子书格式不能识别,请选择后缀为qob的电子书格式文件!");
inline const QString kDamagedBook = QStringLiteral("电子书文件已损坏,只读出了%1篇文章(文件记载共%2篇)!");
inline const QString kFirstChapter = QStringLiteral("已经到了第一章了,不能再后退了");
inline const QString kLastChapter = QStringLiteral("已经到底了,无法再往下");
inline const QString kSaved = QStringLiteral("保存成功!");
inline const QString kSavedAs = QStringLiteral("另存成功!");
// What every command that fails to write a file says.
inline const QString kCannotWrite = QStringLiteral("文件写入失败,请检查文件是否正常");
inline const QString kRuxExported = QStringLiteral("保存为RUX格式电子书成功!");
inline const QString kCustomExported = QStringLiteral("保存为自定义格式电子书成功!");
inline const QString kEpubExported = QStringLiteral("保存为EPUB格式电子书成功!");
inline const QString kTxtExported = QStringLiteral("保存为TXT格式文本文件成功!");
// Shown after an export or import whose texts did not all convert cleanly,
// above the book layer's findings, one a line.
inline const QString kExportNotices = QStringLiteral("导出时有%1条提示:");
inline const QString kImportNotices = QStringLiteral("导入时有%1条提示:");
// Ends a list of findings cut short.
inline const QString kMoreNotices = QStringLiteral("…");
// The findings, one wording per kind. %1: the article's number counted
// from 1, %2: its title; or the document's id or name in the EPUB.
inline const QString kUndecodableNotice = QStringLiteral("第%1篇(%2)含有不是GB18030编码的字节,已替换为U+FFFD");
inline const QString kControlCharactersNotice = QStringLiteral("第%1篇(%2)含有EPUB不能容纳的控制字符,已替换为U+FFFD");
inline const QString kUnlistedItemNotice = QStringLiteral("阅读顺序中的\"%1\"不在书的清单中,已跳过");
// %2: the document's media type.
inline const QString kNotXhtmlNotice = QStringLiteral("%1不是XHTML文档(%2),已跳过");
inline const QString kMissingDocumentNotice = QStringLiteral("EPUB中缺少%1,已跳过");
// %3: how many characters were lost.
inline const QString kLostCharactersNotice = QStringLiteral("第%1篇(%2)有%3个字符无法用GB18030表示,已替换为'?'");
// Before a changed book is closed or replaced.
inline const QString kSaveChanges = QStringLiteral("电子书已修改,是否保存?");

// Importing a text file or an EPUB.
inline const QString kCannotOpenText = QStringLiteral("打开文本文件失败,请检查文件是否正常!");
inline const QString kCannotOpenEpub = QStringLiteral("打开EPUB电子书失败,请检查文件是否正常!");
// %1: why the book layer refused it.
inline const QString kEpubRefused = QStringLiteral("此EPUB电子书无法导入:%1");
inline const QString kNothingInEpub = QStringLiteral("EPUB电子书中没有文字,没有可导入的文章!");
inline const QString kNotText = QStringLiteral("此文件不是UTF-8或GB18030编码的文本文件,无法导入!");
inline const QString kNothingToImport = QStringLiteral("文本文件中没有内容,没有可导入的文章!");

// The editing windows.
inline const QString kArticleModified = QStringLiteral("本文章修改成功!");
inline const QString kComposedArticleModified = QStringLiteral("文章修改成功!");
inline const QString kTitleMissing = QStringLiteral("请输入电子书主目录标题");
inline const QString kBookGenerated = QStringLiteral("电子书制作完成!");

// Finding in the book: the find window's status line.
inline const QString kNotFound = QStringLiteral("未找到");
inline const QString kFound = QStringLiteral("共找到%1处");
inline const QString kCapped = QStringLiteral("超过%1处,只列出前%1处");
inline const QString kBookChanged = QStringLiteral("书已改动,已重新查找:");

// The last entry of the color picker's palette.
inline const QString kOtherColorCaption = QStringLiteral("其他颜色...");

// File dialog filters: description, a bar, patterns separated by ';'.
inline const QString kBookFilter = QStringLiteral("qob电子书(*.qob)|*.qob");
inline const QString kTextFilter = QStringLiteral("文本文件(*.txt)|*.txt");
inline const QString kTextOrEpubFilter = QStringLiteral("文本文件或EPUB(*.txt;*.epub)|*.txt;*.epub");
inline const QString kEpubFilter = QStringLiteral("EPUB电子书(*.epub)|*.epub");
inline const QString kRuxFilter = QStringLiteral("rux电子书(*.rux)|*.rux");
inline const QString kCustomFilter = QStringLiteral("自定义电子书(*.*)|*.*");

}  // namespace messages
