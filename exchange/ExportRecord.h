#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The record an export keeps of the files it writes into a cabinet folder
// (CabinetTree::RecordFileName, in that folder on each disk), and of the
// directories it makes there (each path ending in "/"): one path a line,
// relative to the cabinet folder, in UTF-8, each line ended by CR LF;
// "\" stands as "\\", a line feed as "\n" and a carriage return as "\r",
// so any name takes exactly one line. A path goes in before its file is
// written and is taken out again when the write fails, so whatever a
// killed export left behind is known. A line without its line end (cut
// short by a power cut) names nothing, and neither does one holding a NUL
// byte, which no name holds (what a disk keeps of bytes it lost). Exporting
// again over the tree removes what its record names and nothing else
// (PreviousExport).
//
// A record is never written to: it may share its file
// with other names (the hard links of backup snapshots made with "cp -al"
// or "rsync --link-dest"), and each of them must keep what it holds. A
// new record is written beside it, made durable and renamed over it.
namespace ExportRecord {

// The line of relative, line end included.
QByteArray line(const QString &relative);
// The paths of the complete lines of a record, in order, each once.
QStringList lines(const QByteArray &record);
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

// Names what an export writes into one disk's cabinet folder, each path
// on the disk before its file or directory is made: a power cut at any
// point leaves nothing there that the record does not name. Each step
// writes a new record (what it held, then the names of the coming files)
// beside it, syncs it and renames it over, then syncs the folder; a step
// takes the name asked for and the names the export will ask for next
// (ahead), as many as the record held before, so that a long export syncs
// its record a few times, not once a file. A name taken ahead whose file
// is never written names nothing that is there, and the record is cut back
// to what was written when the export ends on the disk (settle). No handle
// stays open across a disk change.
class Writer
{
public:
    // The names the export will ask for after relative, up to count, in
    // the order it will ask for them.
    using Ahead = std::function<QStringList(const QString &relative, int count)>;
    // Makes the record at record, written and renamed, durable with the
    // entries of folder: 0 or the errno.
    using Sync = std::function<int(const QString &record, const QString &folder)>;

    void setAhead(Ahead ahead) { m_ahead = std::move(ahead); }
    void setSync(Sync sync) { m_sync = std::move(sync); }
    // Whether the export replaces the files that stand at its names (over
    // an earlier export without a record that can be read): those are
    // then taken ahead too, where otherwise only names nothing stands at
    // are.
    void setReplacing(bool replacing) { m_replacing = replacing; }

    // Lines go to the record in cabinetFolder from now on, after those it
    // holds: what an earlier export wrote there and was not cleared is
    // still that export's. A line its last line end does not close (cut
    // short by a power cut) is dropped. The new record a killed export
    // left beside it, named for the rename, is removed.
    void start(const QString &cabinetFolder);
    // Puts relative in the record on the disk before its file is written:
    // 0, or the errno of the write, which leaves the record as it was. A
    // path the record names already is not added again, so exporting over
    // the files of an earlier export, kept, does not make the record grow.
    int add(const QString &relative);
    // Takes the line added last out again: its file was not written.
    void takeBack();
    // Cuts the record back to what it held at start and what was added
    // since and not taken back: the names taken ahead for files never
    // written go. 0 or the errno; the record then still names them.
    int settle();
    // Whether the record names relative: a path it held at start (one that
    // could be read), or one put in since and not taken out.
    bool names(const QString &relative) const { return m_inRecord.contains(relative); }

    QString path() const { return m_path; }
    // Whether the record was written since start.
    bool used() const { return m_used; }

private:
    // A new record holding lines in place of the one there, made durable.
    int write(const QStringList &lines);

    Ahead m_ahead;
    Sync m_sync;
    QString m_folder;
    QString m_path;
    int m_readError = 0;      // the record there could not be read: nothing is written over it
    bool m_used = false;
    bool m_replacing = false;
    QStringList m_lines;      // what the record holds, in order
    QSet<QString> m_inRecord; // m_lines
    QSet<QString> m_kept;     // held at start, or added and not taken back
    QString m_last;           // the path added last, until it is taken back
};

} // namespace ExportRecord
