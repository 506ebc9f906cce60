#pragma once
// The recovery copy: the letter as typed, kept in $XDG_STATE_HOME/tsuzuripo/ while it has
// unsaved changes, so that a crash loses at most the last moments of typing.
//
// Each running pad has its own file, binsen-<pid>-<random>.json, and holds a kernel lock on
// binsen-<pid>-<random>.lock for its lifetime. A copy whose lock nobody holds belongs to a pad
// that ended without closing cleanly: that is what the next start offers. Two pads at once
// never see each other's copy, and two pads starting at once never offer the same one, since
// the one that offers a copy holds its lock until it is settled.
//
// A lock that can be taken and has no copy beside it is stale (its pad ended with nothing
// unsaved, or its copy was settled) and is removed. A starting pad checks, once it holds its
// own lock, that the file is still there: a cleaner may have taken it in the moment between
// creating and locking, and then the pad starts again under a new name.
//
// When the folder cannot be used safely, copies go to the fallback instead (checked the same
// way, and its parent too); copies left in either folder are offered.
#include "letter/letter.h"

#include <QString>
#include <optional>
#include <vector>

namespace pad {

class Recovery {
public:
    // $XDG_STATE_HOME/tsuzuripo when XDG_STATE_HOME is absolute, else ~/.local/state/tsuzuripo.
    static QString defaultDirectory();
    // $XDG_RUNTIME_DIR/tsuzuripo when XDG_RUNTIME_DIR is absolute, else none: a folder only the
    // user can use, gone at logout.
    static QString fallbackDirectory();
    // A letter whose draft is larger gets no copy, so that every copy written can be read back.
    static constexpr qint64 maxCopyBytes = 16 << 20;

    // Makes the directory (0700) if needed; refuses one that is a link, not ours, or unsafe,
    // and then uses `fallback` when it is given and safe.
    explicit Recovery(const QString &directory, const QString &fallback = {});
    ~Recovery();
    Recovery(const Recovery &) = delete;
    Recovery &operator=(const Recovery &) = delete;

    bool isUsable() const { return m_lockFd >= 0; }
    QString error() const { return m_error; }
    // Why `directory` was not used, and what the writer can do about it; empty if it was.
    QString refusal() const { return m_refusal; }
    QString directory() const; // where this pad's copy goes
    QString path() const;      // this pad's copy

    // Empty on success, else why not.
    QString write(const letter::Letter &letter, const QString &draftPath);
    void remove(); // the copy goes; the lock stays until the pad ends

    // The newest copy left by a pad that is gone, locked for this pad until settled.
    struct Orphan {
        QString path;
        letter::Letter letter;
        QString draftPath;
    };
    std::optional<Orphan> takeOrphan();
    // Deletes the copy takeOrphan() gave (restored or declined).
    void settleOrphan();

private:
    struct Place {
        QString directory;
        int fd = -1;
    };
    QString lockIn(const Place &place); // empty on success, else why not
    void removeStaleLocks(const Place &place);

    std::vector<Place> m_places; // the first holds this pad's copy, if it has one
    QString m_base;
    QString m_error, m_refusal;
    int m_lockFd = -1;
    int m_orphanLockFd = -1;
    int m_orphanDirFd = -1;
    QString m_orphanBase;
};

} // namespace pad
