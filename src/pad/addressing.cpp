#include "pad/addressing.h"

using namespace Qt::StringLiterals;

namespace pad {

QString addresseeName(const addressbook::Entry &entry)
{
    const QString family = entry.familyName.trimmed(), given = entry.givenName.trimmed();
    return family.isEmpty() || given.isEmpty() ? family + given : family + u'\u3000' + given;
}

letter::Recipient recipientOf(const addressbook::Entry &entry)
{
    letter::Recipient r;
    r.name = addresseeName(entry);
    r.company = entry.company.trimmed();
    QStringList departments;
    for (const QString &d : {entry.department1.trimmed(), entry.department2.trimmed()})
        if (!d.isEmpty())
            departments << d;
    r.department = departments.join(u'\n');
    r.title = entry.title.trimmed();
    r.superior = entry.superior;
    r.honorific = entry.honorific.trimmed();
    if (r.honorific.isEmpty())
        r.honorific = r.name.isEmpty() && !r.company.isEmpty() ? u"御中"_s : u"様"_s;
    for (const addressbook::Joint &joint : entry.joints) {
        if (r.joint.size() == letter::maxJointNames)
            break;
        if (!joint.given.trimmed().isEmpty())
            r.joint.append({joint.given.trimmed(), joint.honorific.trimmed().isEmpty()
                                                       ? u"様"_s
                                                       : joint.honorific.trimmed()});
    }
    const addressbook::Address &address = entry.envelopeAddress();
    r.postcode = addressbook::postcodeDigits(address.postcode);
    if (r.postcode.size() != 7)
        r.postcode.clear(); // the letter holds a postal code only when it reads as one
    QStringList lines;
    for (const QString &line : {address.line1, address.line2, address.line3})
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    if (entry.useWork) { // the envelope names the company and 部署 below the address
        if (!r.company.isEmpty())
            lines << r.company;
        lines << departments;
    }
    r.address = lines.join(u'\n');
    return r;
}

addressbook::Entry entryOf(const letter::Recipient &recipient)
{
    addressbook::Entry e;
    std::tie(e.familyName, e.givenName) = addressbook::splitAtBlank(recipient.name.trimmed());
    e.familyName = e.familyName.trimmed();
    e.givenName = e.givenName.trimmed();
    e.honorific = recipient.honorific.trimmed();
    e.superior = recipient.superior;
    for (const letter::JointName &joint : recipient.joint)
        e.joints.append({joint.name, QString(), joint.honorific});
    e.company = recipient.company;
    const QStringList departments = recipient.department.split(u'\n', Qt::SkipEmptyParts);
    e.department1 = departments.value(0);
    e.department2 = departments.mid(1).join(u' ');
    e.title = recipient.title;
    if (recipient.postcode.size() == 7)
        e.home.postcode = recipient.postcode.left(3) + u'-' + recipient.postcode.mid(3);
    const QStringList lines = recipient.address.split(u'\n', Qt::SkipEmptyParts);
    e.home.line1 = lines.value(0).trimmed();
    e.home.line2 = lines.value(1).trimmed();
    e.home.line3 = lines.mid(2).join(u'\u3000').trimmed();
    return e;
}

} // namespace pad
