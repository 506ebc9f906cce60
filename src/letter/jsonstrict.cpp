#include "letter/jsonstrict.h"

#include <QSet>

namespace letter::json {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Recursive descent, one function per rule; the first fault stops everything.
class Checker {
public:
    explicit Checker(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<Fault> run()
    {
        skipBlanks();
        if (value(0)) {
            skipBlanks();
            if (m_at != m_bytes.size())
                fail(Fault::Syntax);
        }
        return m_fault;
    }

private:
    bool atEnd() const { return m_at >= m_bytes.size(); }
    char peek() const { return atEnd() ? '\0' : m_bytes[m_at]; }

    bool fail(Fault::Kind kind, QString key = {})
    {
        m_fault = Fault{kind, m_at, std::move(key)};
        return false;
    }

    bool expect(char c)
    {
        if (atEnd() || peek() != c)
            return fail(Fault::Syntax);
        ++m_at;
        return true;
    }

    void skipBlanks()
    {
        while (!atEnd()) {
            const char c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_at;
        }
    }

    bool literal(const char *word)
    {
        for (; *word; ++word)
            if (!expect(*word))
                return false;
        return true;
    }

    bool value(int depth)
    {
        switch (peek()) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return string(nullptr);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool object(int depth)
    {
        if (depth > maxDepth)
            return fail(Fault::TooDeep);
        ++m_at; // {
        skipBlanks();
        if (peek() == '}') {
            ++m_at;
            return true;
        }
        QSet<QString> keys;
        for (;;) {
            const qsizetype keyAt = m_at;
            QString key;
            if (peek() != '"')
                return fail(Fault::Syntax);
            if (!string(&key))
                return false;
            if (keys.contains(key)) {
                m_at = keyAt;
                return fail(Fault::DuplicateKey, key);
            }
            keys.insert(key);
            skipBlanks();
            if (!expect(':'))
                return false;
            skipBlanks();
            if (!value(depth))
                return false;
            skipBlanks();
            if (peek() == '}') {
                ++m_at;
                return true;
            }
            if (!expect(','))
                return false;
            skipBlanks(); // a '}' next is a trailing comma, refused as a missing key
        }
    }

    bool array(int depth)
    {
        if (depth > maxDepth)
            return fail(Fault::TooDeep);
        ++m_at; // [
        skipBlanks();
        if (peek() == ']') {
            ++m_at;
            return true;
        }
        for (;;) {
            if (peek() == ']') // after a comma
                return fail(Fault::Syntax);
            if (!value(depth))
                return false;
            skipBlanks();
            if (peek() == ']') {
                ++m_at;
                return true;
            }
            if (!expect(','))
                return false;
            skipBlanks();
        }
    }

    // Decodes into `text` when given (keys only: values are QJsonDocument's to read).
    bool string(QString *text)
    {
        ++m_at;               // "
        qsizetype run = m_at; // start of the bytes not yet decoded
        const auto flush = [&] {
            if (text)
                text->append(QString::fromUtf8(m_bytes.sliced(run, m_at - run)));
        };
        for (;;) {
            if (atEnd())
                return fail(Fault::Syntax);
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                flush();
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return fail(Fault::Syntax);
            if (c != '\\') {
                ++m_at;
                continue;
            }
            flush();
            ++m_at;
            char16_t unit = 0;
            switch (peek()) {
            case '"':
            case '\\':
            case '/':
                unit = char16_t(peek());
                break;
            case 'b':
                unit = u'\b';
                break;
            case 'f':
                unit = u'\f';
                break;
            case 'n':
                unit = u'\n';
                break;
            case 'r':
                unit = u'\r';
                break;
            case 't':
                unit = u'\t';
                break;
            case 'u':
                for (int i = 0; i < 4; ++i) {
                    ++m_at;
                    const int digit = hexValue(peek());
                    if (digit < 0)
                        return fail(Fault::Syntax);
                    unit = char16_t(unit * 16 + digit);
                }
                break;
            default:
                return fail(Fault::Syntax);
            }
            ++m_at;
            run = m_at;
            if (text)
                text->append(QChar(unit));
        }
    }

    bool digits()
    {
        if (!isDigit(peek()))
            return fail(Fault::Syntax);
        while (isDigit(peek()))
            ++m_at;
        return true;
    }

    bool number()
    {
        if (peek() == '-')
            ++m_at;
        if (peek() == '0') {
            ++m_at;
            if (isDigit(peek())) // a leading zero
                return fail(Fault::Syntax);
        } else if (!digits()) {
            return false;
        }
        if (peek() == '.') {
            ++m_at;
            if (!digits())
                return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (!digits())
                return false;
        }
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    std::optional<Fault> m_fault;
};

} // namespace

std::optional<Fault> checkStrict(QByteArrayView bytes)
{
    return Checker(bytes).run();
}

} // namespace letter::json
