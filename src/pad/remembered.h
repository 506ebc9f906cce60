#pragma once
// What the pad remembers between runs, in the writer's own configuration folder: the one owner
// of that file. The program makes one and hands it to the window; a test makes one over a file
// of its own.
//
// The file is read with the care a draft gets: anything but a regular file in its place (a FIFO,
// a device, a link to one) is neither read nor written, and the pad goes on with the defaults,
// keeping what it is told for this run only. refusal() says why, for the window to tell once.
#include "letter/editor.h"

#include <QByteArray>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class QSettings;

namespace pad {

class Remembered {
public:
    // ~/.config/tsuzuripo/tsuzuripo-binsen.conf, after XDG_CONFIG_HOME.
    static QString defaultPath();
    // Over the file at `path`; an empty path keeps everything for this run only.
    explicit Remembered(const QString &path);
    ~Remembered();
    Remembered(const Remembered &) = delete;
    Remembered &operator=(const Remembered &) = delete;

    QString path() const { return m_path; }
    // Why the file at path() is not used, in one line; empty when it is (or when there is none).
    QString refusal() const { return m_refusal; }

    // What a new letter is set and signed with: the writer's last saved choices.
    letter::Stationery stationery() const;
    // 書き方, 用紙 and 罫線 of a letter just saved, and the writer's own name and address in it
    // (each only when not blank: a letter signed by nobody keeps the last name).
    void rememberSaved(const letter::Letter &letter);

    // 書き方 and 用紙 are kept as the draft spells them; an index kept by an earlier pad still
    // reads, and anything else is the default.
    letter::Direction direction() const;
    void setDirection(letter::Direction direction);
    letter::Paper paper() const;
    void setPaper(letter::Paper paper);
    bool rules() const; // 罫線
    void setRules(bool rules);
    QString sender() const; // 署名
    void setSender(const QString &sender);
    QString senderPostcode() const; // the digits
    void setSenderPostcode(const QString &digits);
    QString senderAddress() const; // lines joined by LF
    void setSenderAddress(const QString &address);

    QByteArray windowGeometry() const; // as QWidget::saveGeometry() gives it
    // The window's own rectangle in it, as saved: Qt from 6.8 fits what it restores to the
    // screen, so only this tells that it did not fit. Null for bytes of another kind.
    QRect savedWindowRect() const;
    void setWindowGeometry(const QByteArray &geometry);

    // The folder a file dialog opens in: the last one used while it is still there, else the
    // writer's documents folder, else their home.
    QString folder() const;
    void setFolder(const QString &folder);

    // The last drafts opened or saved, the last first, each once, at most recentLimit.
    static constexpr int recentLimit = 8;
    QStringList recentFiles() const;
    // A draft just opened or saved: first of the recent ones, and its folder the last used.
    void rememberFile(const QString &path);
    void removeRecentFile(const QString &path);

    // Where the envelope's print goes, in mm right and down from where it would; each within
    // ±envelopeOffsetLimitMm.
    static constexpr double envelopeOffsetLimitMm = 10.0;
    QPointF envelopeOffset() const;
    void setEnvelopeOffset(QPointF mm);

private:
    // The writes made while one lives go to the file together, when the last one ends.
    class Batch {
    public:
        explicit Batch(Remembered &remembered);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Remembered &m_remembered;
    };

    QVariant value(const QString &key, const QVariant &otherwise = {}) const;
    void setValue(const QString &key, const QVariant &value);
    void store();

    QString m_path;
    QString m_refusal;
    std::unique_ptr<QSettings> m_settings; // none: the memory below
    QVariantMap m_memory;
    QVariantMap m_pending; // set in a batch, not yet stored
    int m_batch = 0;
};

} // namespace pad
