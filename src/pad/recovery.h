#pragma once
// The recovery copy: the letter as typed, kept in $XDG_STATE_HOME/tsuzuripo/ while it has
// unsaved changes, so that a crash loses at most the last moments of typing.
//
// Each running pad has its own file, binsen-<pid>-<random>.json, and holds a kernel lock on
// binsen-<pid>-<random>.lock for its lifetime. A copy whose lock nobody holds belongs to a pad
// that ended without closing cleanly: that is what the next start offers. Two pads at once
// never see each other's copy, and two pads starting at once never offer the same one, since
// the one that offers a copy holds its lock until it is settled.
#include "letter/letter.h"

#include <QString>
#include <optional>

namespace pad {

class Recovery {
public:
    // $XDG_STATE_HOME/tsuzuripo when XDG_STATE_HOME is absolute, else ~/.local/state/tsuzuripo.
    static QString defaultDirectory();

    // Makes the directory (0700) if needed; refuses one that is a link, not ours, or unsafe.
    explicit Recovery(const QString &directory);
    ~Recovery();
    Recovery(const Recovery &) = delete;
    Recovery &operator=(const Recovery &) = delete;

    bool isUsable() const { return m_dirFd >= 0 && m_lockFd >= 0; }
    QString error() const { return m_error; }
    QString path() const; // this pad's copy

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
    QString m_directory;
    QString m_base;
    QString m_error;
    int m_dirFd = -1;
    int m_lockFd = -1;
    int m_orphanLockFd = -1;
    QString m_orphanBase;
};

} // namespace pad
