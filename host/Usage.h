#pragma once
// The texts made from a command's table (see CommandLine.h): its synopsis
// with the value names filled in, and the usage that --help prints. The
// manual page and the README's synopses are made from the same pieces.
#include <QString>
#include <QStringList>

#include "host/CommandLine.h"

namespace host {

// The synopsis as words that are never broken across lines: each option
// with its value and the brackets around it ("[--company C]", "(--out FILE"),
// a bar "|" kept with the word before it.
// Throws std::logic_error when the synopsis names an option the table lacks,
// or leaves out one it has, or names one twice.
QStringList synopsisWords(const Command& command);

// The words joined by spaces on lines of at most `width` characters, the
// first beginning with `lead` and the others indented to its length.
QString wrapWords(const QStringList& words, const QString& lead, int width);

// The command's notes with "{account}" replaced by the sentence on where the
// account comes from, and "{settings}" by the given file.
QString notesText(const Command& command, const QString& settingsFile);

// What `rastreio CMD --help` prints: the usage line, every option with its
// help, then the notes, with the user's own settings file named in them.
QString usageText(const Command& command);

}  // namespace host
