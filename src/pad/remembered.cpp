#include "pad/remembered.h"

#include "letter/draft.h"
#include "letter/paper.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace pad {

namespace {

const QString directionKey = u"new/direction"_s;
const QString paperKey = u"new/paper"_s;
const QString rulesKey = u"new/rules"_s;
const QString senderKey = u"new/sender"_s;
const QString senderPostcodeKey = u"new/senderPostcode"_s;
const QString senderAddressKey = u"new/senderAddress"_s;
const QString geometryKey = u"window/geometry"_s;
const QString folderKey = u"files/folder"_s;
const QString recentKey = u"files/recent"_s;
const QString offsetAcrossKey = u"print/envelopeOffsetX"_s;
const QString offsetDownKey = u"print/envelopeOffsetY"_s;

// Why the file at `path` may not be read or replaced: a FIFO would block the start for ever, a
// device would have effects. Empty for a regular file, or for none yet.
QString refusalOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return u"設定ファイル %1 は通常のファイルではないため、読まずに既定の設定で始めます"
           "（この間の設定は保存しません）。"_s.arg(path);
}

// An index stored by an earlier pad, which kept 書き方 and 用紙 by their place in the list.
std::optional<int> storedIndex(const QString &text, int count)
{
    bool ok = false;
    const int index = text.toInt(&ok);
    if (!ok || index < 0 || index >= count || text != QString::number(index))
        return std::nullopt;
    return index;
}

} // namespace

QString Remembered::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/tsuzuripo/tsuzuripo-binsen.conf"_s;
}

Remembered::Remembered(const QString &path) : m_path(path)
{
    if (path.isEmpty())
        return;
    m_refusal = refusalOf(path);
    if (m_refusal.isEmpty())
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

Remembered::~Remembered() = default;

QVariant Remembered::value(const QString &key, const QVariant &otherwise) const
{
    if (const auto pending = m_pending.constFind(key); pending != m_pending.cend())
        return *pending;
    return m_settings ? m_settings->value(key, otherwise) : m_memory.value(key, otherwise);
}

void Remembered::setValue(const QString &key, const QVariant &value)
{
    m_pending.insert(key, value);
    if (m_batch == 0)
        store();
}

void Remembered::store()
{
    // Handed to QSettings only while the name still holds a regular file: it reads the file
    // again before it writes, which a FIFO put there since would block, and so would its
    // destructor with changes left to write.
    if (m_settings) {
        m_refusal = refusalOf(m_path);
        if (!m_refusal.isEmpty()) {
            for (const QString &kept : m_settings->allKeys())
                m_memory.insert(kept, m_settings->value(kept));
            m_settings.reset();
        }
    }
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (m_settings)
            m_settings->setValue(it.key(), *it);
        else
            m_memory.insert(it.key(), *it);
    }
    m_pending.clear();
    if (m_settings) {
        m_settings->sync();
        // Written: the update it posted for later would only read the file again.
        QCoreApplication::removePostedEvents(m_settings.get(), QEvent::UpdateRequest);
    }
}

Remembered::Batch::Batch(Remembered &remembered) : m_remembered(remembered)
{
    ++m_remembered.m_batch;
}

Remembered::Batch::~Batch()
{
    if (--m_remembered.m_batch == 0)
        m_remembered.store();
}

letter::Stationery Remembered::stationery() const
{
    return {direction(), paper(), rules(), sender(), senderPostcode(), senderAddress()};
}

void Remembered::rememberSaved(const letter::Letter &letter)
{
    const Batch together(*this);
    setDirection(letter.direction);
    setPaper(letter.paper);
    setRules(letter.rules);
    if (!letter.sender.trimmed().isEmpty())
        setSender(letter.sender);
    if (!letter.senderPostcode.trimmed().isEmpty())
        setSenderPostcode(letter.senderPostcode);
    if (!letter.senderAddress.trimmed().isEmpty())
        setSenderAddress(letter.senderAddress);
}

letter::Direction Remembered::direction() const
{
    const QString text = value(directionKey).toString();
    if (const std::optional<letter::Direction> spelt = letter::directionFromDraftValue(text))
        return *spelt;
    if (const std::optional<int> index = storedIndex(text, 2))
        return letter::Direction(*index);
    return {};
}

void Remembered::setDirection(letter::Direction direction)
{
    setValue(directionKey, QString(letter::draftValue(direction)));
}

letter::Paper Remembered::paper() const
{
    const QString text = value(paperKey).toString();
    for (const letter::PaperRow &row : letter::papers)
        if (text == row.draftValue)
            return row.paper;
    if (const std::optional<int> index = storedIndex(text, int(letter::papers.size())))
        return letter::Paper(*index);
    return letter::papers.front().paper;
}

void Remembered::setPaper(letter::Paper paper)
{
    setValue(paperKey, QString(letter::paperRow(paper).draftValue));
}

bool Remembered::rules() const
{
    return value(rulesKey, true).toBool();
}

void Remembered::setRules(bool rules)
{
    setValue(rulesKey, rules);
}

QString Remembered::sender() const
{
    return value(senderKey).toString();
}

void Remembered::setSender(const QString &sender)
{
    setValue(senderKey, sender);
}

QString Remembered::senderPostcode() const
{
    return value(senderPostcodeKey).toString();
}

void Remembered::setSenderPostcode(const QString &digits)
{
    setValue(senderPostcodeKey, digits);
}

QString Remembered::senderAddress() const
{
    return value(senderAddressKey).toString();
}

void Remembered::setSenderAddress(const QString &address)
{
    setValue(senderAddressKey, address);
}

QByteArray Remembered::windowGeometry() const
{
    return value(geometryKey).toByteArray();
}

QRect Remembered::savedWindowRect() const
{
    // QWidget::saveGeometry()'s layout: magic, version, the frame, then the normal geometry.
    QDataStream in(windowGeometry());
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal;
    in >> magic >> major >> minor >> frame >> normal;
    return in.status() == QDataStream::Ok && magic == 0x1D9D0CB ? normal : QRect();
}

void Remembered::setWindowGeometry(const QByteArray &geometry)
{
    setValue(geometryKey, geometry);
}

QString Remembered::folder() const
{
    const QString last = value(folderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // Qt reads XDG_DOCUMENTS_DIR from user-dirs.dirs, and names ~/Documents without it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void Remembered::setFolder(const QString &folder)
{
    setValue(folderKey, folder);
}

QStringList Remembered::recentFiles() const
{
    QStringList recent = value(recentKey).toStringList();
    recent.removeAll(QString());
    recent.removeDuplicates();
    return recent.mid(0, recentLimit);
}

void Remembered::rememberFile(const QString &path)
{
    const Batch together(*this);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    setFolder(QFileInfo(absolute).absolutePath());
    QStringList recent = recentFiles();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    setValue(recentKey, recent.mid(0, recentLimit));
}

void Remembered::removeRecentFile(const QString &path)
{
    QStringList recent = recentFiles();
    recent.removeAll(path);
    setValue(recentKey, recent);
}

QPointF Remembered::envelopeOffset() const
{
    const auto read = [this](const QString &key) {
        const double mm = value(key, 0.0).toDouble();
        return std::isfinite(mm) ? std::clamp(mm, -envelopeOffsetLimitMm, envelopeOffsetLimitMm)
                                 : 0.0;
    };
    return {read(offsetAcrossKey), read(offsetDownKey)};
}

void Remembered::setEnvelopeOffset(QPointF mm)
{
    const Batch together(*this);
    setValue(offsetAcrossKey, mm.x());
    setValue(offsetDownKey, mm.y());
}

} // namespace pad
