#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// The record an export keeps of the files it writes into a cabinet folder
// (CabinetTree::RecordFileName, in that folder on each disk), and of the
// directories it makes there (each path ending in "/"): one path a line,
// relative to the cabinet folder, in UTF-8, each line ended by CR LF;
// "\" stands as "\\", a line feed as "\n" and a carriage return as "\r",
// so any name takes exactly one line. A path goes in before its file is
// written and is taken out again when the write fails, so whatever a
// killed export left behind is known. A line without its line end (cut
// short by a power cut) names nothing. Exporting again over the tree
// removes what its record names and nothing else (PreviousExport).
//
// A record found in the folder is never written to: it may share its file
// with other names (the hard links of backup snapshots made with "cp -al"
// or "rsync --link-dest"), and each of them must keep what it holds. A
// new record is written beside it, made durable and renamed over it.
namespace ExportRecord {

// The line of relative, line end included.
QByteArray line(const QString &relative);
// The paths of the complete lines of a record.
QSet<QString> paths(const QByteArray &record);

// Reads the record at path into bytes, its link not followed: 0; ENOENT
// when there is none; ELOOP when it is a link; EINVAL when it is no
// regular file or far larger than any record an export writes; else the
// errno of the read.
int read(const QString &path, QByteArray *bytes);
// Puts a new record holding bytes in place of the file (or link) at path,
// as above; 0 or the errno.
int replace(const QString &path, const QByteArray &bytes);

// Adds the lines of one disk's cabinet folder. The record is opened for
// each line and closed after it: no handle stays open across a disk
// change.
class Writer
{
public:
    // Lines go to the record in cabinetFolder from now on, after those it
    // holds: what an earlier export wrote there and was not cleared is
    // still that export's. The first line replaces the record found there
    // with a new one; later lines are added to that new file for as long
    // as no other name shares it, else it is replaced again.
    void start(const QString &cabinetFolder);
    // Adds relative before its file is written: 0, or the errno of the
    // write, which leaves the record as it was. A path the record names
    // already is not added again, so exporting over the files of an
    // earlier export, kept, does not make the record grow.
    int add(const QString &relative);
    // Takes the line added last out again: its file was not written.
    void takeBack();
    // Whether the record names relative: a path it held at start (one that
    // could be read) or one added since and not taken back.
    bool names(const QString &relative) const { return m_paths.contains(relative); }

    QString path() const { return m_path; }
    // Whether a line went to the record since start.
    bool used() const { return m_used; }

private:
    // Writes the line of relative: 0 or the errno, the record as it was.
    int append(const QString &relative);
    // A new record in place of the one there: its lines, then line.
    int startNew(const QByteArray &line);
    // Cuts the record back to its size before the line added last.
    void truncateToBefore();

    QString m_path;
    bool m_used = false;
    bool m_own = false;     // the record is the file this writer made
    qint64 m_before = -1;   // the record's size before the line added last
    QSet<QString> m_paths;  // what the record names
    QString m_last;         // the path added last, until it is taken back
};

} // namespace ExportRecord
