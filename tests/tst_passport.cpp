/*
 * Checks CPassport::load against byte streams built by PassportBuilder, which writes a magic
 * number, a version and then the fields in a fixed order, with text9 added at version 2 and
 * value15 and value16 at version 3. A wrong magic or an unknown version such as 4 leaves the
 * passport as default-constructed, with null stamps, while a stream cut short still fills the
 * fields before the cut and leaves the rest empty or zero, with stamps at time zero. verifyFields
 * holds that expectation for any cut point, and the tests differ mainly in how they build or
 * truncate the bytes. The last test covers readShortString, which appends one length-prefixed text
 * to a string.
 */
#include "passport.h"
#include "passportbuilder.h"
#include "shortstring.h"
#include "shorttext.h"

#include <QDataStream>
#include <QtTest>

class TestPassport : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void versions_data();
    void versions();
    void rejected_data();
    void rejected();
    void shortStreams_data();
    void shortStreams();
    void truncated_data();
    void truncated();
    void sampleText_data();
    void sampleText();
    void stamps_data();
    void stamps();
    void trailingBytesIgnored();
    void readShortStringAppends_data();
    void readShortStringAppends();
};

// Registers PassportField as a QTest data column type for truncated_data.
Q_DECLARE_METATYPE(PassportField)

namespace {

// Loads into a fresh passport, so every field load doesn't set keeps its constructed value;
// verifyEmpty relies on this to detect rejected streams.
CPassport load(const QByteArray &bytes)
{
    CPassport passport;
    passport.load(bytes);
    return passport;
}

// The quint32 is widened to qint64 first, so values with the top bit set stay positive: 0x80000000
// is 2147483648 seconds after the epoch, not before it.
QDateTime epochPlus(quint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
}

// The default-constructed state: empty texts, zero numbers and null stamps. A rejected stream
// leaves exactly this, unlike a truncated one, whose missing stamps are valid time-zero values.
void verifyEmpty(const CPassport &p)
{
    const QString texts[] = {p.sample, p.text1, p.text2, p.text3, p.text4,  p.text5,
                             p.text6,  p.text7, p.text8, p.text9, p.text10, p.text11};
    for (const QString &text : texts)
        QVERIFY(text.isEmpty());
    const qint32 numbers[] = {p.number1, p.number2, p.number3, p.number4, p.number5};
    for (qint32 number : numbers)
        QCOMPARE(number, 0);
    const double values[] = {p.value1, p.value2,  p.value3,  p.value4,  p.value5,  p.value6,  p.value7,  p.value8,
                             p.value9, p.value10, p.value11, p.value12, p.value13, p.value14, p.value15, p.value16};
    for (double value : values)
        QCOMPARE(value, 0.0);
    QVERIFY(p.stamp1.isNull());
    QVERIFY(p.stamp2.isNull());
}

// Checks every field against the builder: fields before `firstMissing` as written, the rest as read past the end
// (empty, 0, and time stamps at 1970-01-01 00:00:00 UTC). Fields the version doesn't read stay as constructed.
void verifyFields(const CPassport &p, const PassportBuilder &b, PassportField firstMissing)
{
    // A field counts as written only if it lies before firstMissing in PassportField's order and
    // the builder's version writes it, so the enum's order must match the stream order that
    // offsetOf cuts at; End as firstMissing means every field the version writes.
    auto present = [&](PassportField f) { return int(f) < int(firstMissing) && b.writes(f); };
    auto text = [&](PassportField f, const QString &actual, const QByteArray &written) {
        const QString expected = present(f) ? QString::fromLatin1(written) : QString();
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("field %1: '%2', expected '%3'").arg(int(f)).arg(actual, expected)));
    };
    auto number = [&](PassportField f, double actual, double written) {
        const double expected = present(f) ? written : 0.0;
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("field %1: %2, expected %3").arg(int(f)).arg(actual).arg(expected)));
    };
    // Stamps are checked apart from the other fields: they must always be valid and in local time,
    // and their UTC value is the written seconds, or time zero when missing.
    auto stamp = [&](PassportField f, const QDateTime &actual, quint32 written) {
        QVERIFY2(actual.isValid(), qPrintable(QStringLiteral("field %1 not valid").arg(int(f))));
        QCOMPARE(actual.timeSpec(), Qt::LocalTime);
        QCOMPARE(actual.toUTC(), epochPlus(present(f) ? written : 0));
    };
    using F = PassportField;
    // One check for each field that verifyEmpty covers; a field added to the passport needs a line
    // here or it goes unchecked.
    text(F::Sample, p.sample, b.sample);
    text(F::Text10, p.text10, b.text10);
    number(F::Value1, p.value1, b.value1);
    number(F::Value2, p.value2, b.value2);
    number(F::Value3, p.value3, b.value3);
    stamp(F::Stamp1, p.stamp1, b.stamp1);
    text(F::Text7, p.text7, b.text7);
    text(F::Text3, p.text3, b.text3);
    number(F::Value4, p.value4, b.value4);
    number(F::Number3, p.number3, b.number3);
    number(F::Number1, p.number1, b.number1);
    number(F::Number2, p.number2, b.number2);
    text(F::Text6, p.text6, b.text6);
    text(F::Text2, p.text2, b.text2);
    text(F::Text8, p.text8, b.text8);
    number(F::Number4, p.number4, b.number4);
    number(F::Value5, p.value5, b.value5);
    number(F::Value6, p.value6, b.value6);
    number(F::Value7, p.value7, b.value7);
    number(F::Value8, p.value8, b.value8);
    text(F::Text4, p.text4, b.text4);
    number(F::Value9, p.value9, b.value9);
    number(F::Value11, p.value11, b.value11);
    number(F::Value10, p.value10, b.value10);
    text(F::Text5, p.text5, b.text5);
    number(F::Value12, p.value12, b.value12);
    number(F::Value14, p.value14, b.value14);
    number(F::Value13, p.value13, b.value13);
    stamp(F::Stamp2, p.stamp2, b.stamp2);
    number(F::Number5, p.number5, b.number5);
    text(F::Text1, p.text1, b.text1);
    text(F::Text11, p.text11, b.text11);
    text(F::Text9, p.text9, b.text9);
    number(F::Value15, p.value15, b.value15);
    number(F::Value16, p.value16, b.value16);
}

} // namespace

void TestPassport::construction()
{
    verifyEmpty(CPassport());
}

void TestPassport::versions_data()
{
    QTest::addColumn<quint32>("version");
    QTest::newRow("version 0") << 0u;
    QTest::newRow("version 1") << 1u;
    QTest::newRow("version 2 adds text9") << 2u;
    QTest::newRow("version 3 adds value15 and value16") << 3u;
}

// fillDistinct gives every field its own value, so a field read into the wrong member shows as a
// mismatch; the version then decides which fields verifyFields expects.
void TestPassport::versions()
{
    QFETCH(quint32, version);
    PassportBuilder builder;
    builder.fillDistinct();
    builder.version = version;
    const CPassport passport = load(builder.bytes());
    verifyFields(passport, builder, PassportField::End);
    // Spot checks independent of the builder's field order.
    QCOMPARE(passport.sample, QStringLiteral("sample"));
    QCOMPARE(passport.text1, QStringLiteral("text1"));
    QCOMPARE(passport.number3, 103);
    QCOMPARE(passport.value11, 11.5);
    // Version 0 and 1 streams have no text9, so it stays empty; value16 likewise needs version 3.
    QCOMPARE(passport.text9, version >= 2 ? QStringLiteral("text9") : QString());
    QCOMPARE(passport.value16, version >= 3 ? 16.5 : 0.0);
    QCOMPARE(passport.stamp2.toSecsSinceEpoch(), qint64(1000000002));
}

// Only the exact magic and versions 0 to 3 load; these rows cover the version one past the last,
// versions with the top bit set, and a magic that is zero, off by one or byte-swapped.
void TestPassport::rejected_data()
{
    QTest::addColumn<quint32>("magic");
    QTest::addColumn<quint32>("version");
    QTest::newRow("version 4") << PassportBuilder::kMagic << 4u;
    QTest::newRow("top bit set") << PassportBuilder::kMagic << 0x80000000u;
    QTest::newRow("all bits set") << PassportBuilder::kMagic << 0xFFFFFFFFu;
    QTest::newRow("zero magic") << 0u << 3u;
    QTest::newRow("magic off by one") << PassportBuilder::kMagic + 1 << 3u;
    QTest::newRow("magic in the other byte order") << 0xCC6145E0u << 3u;
}

// All fields are filled before the header is spoiled, so an empty passport shows the reader
// stopped at the header instead of reading the body.
void TestPassport::rejected()
{
    QFETCH(quint32, magic);
    QFETCH(quint32, version);
    PassportBuilder builder;
    builder.fillDistinct();
    builder.magic = magic;
    builder.version = version;
    verifyEmpty(load(builder.bytes()));
}

// Fewer bytes than the magic means rejection; once the magic is complete the stream is accepted
// even without a full version.
void TestPassport::shortStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("three bytes of the magic") << QByteArray("\xCC\x61\x45", 3) << false;
    // Version read past the end is 0: accepted, everything else past the end.
    QTest::newRow("magic only") << QByteArray("\xCC\x61\x45\xE0", 4) << true;
    QTest::newRow("magic and half a version") << QByteArray("\xCC\x61\x45\xE0\x03\x00", 6) << true;
    QTest::newRow("magic and version") << QByteArray("\xCC\x61\x45\xE0\x03\x00\x00\x00", 8) << true;
}

void TestPassport::shortStreams()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    const CPassport passport = load(bytes);
    if (!accepted) {
        verifyEmpty(passport);
        return;
    }
    // A default builder and Sample as the first missing field: every field is expected as read
    // past the end, empty or zero, with stamps at time zero.
    verifyFields(passport, PassportBuilder(), PassportField::Sample);
    QCOMPARE(passport.stamp1, epochPlus(0));
    QCOMPARE(passport.stamp2, epochPlus(0));
}

// cutBefore picks the field where the stream ends and extra keeps that many of its leading bytes,
// so a partial double or stamp is left in the stream; the cut field and all after it must then
// read as missing.
void TestPassport::truncated_data()
{
    QTest::addColumn<quint32>("version");
    QTest::addColumn<PassportField>("cutBefore");
    QTest::addColumn<int>("extra"); // bytes of the cut field that remain
    using F = PassportField;
    QTest::newRow("before the sample") << 3u << F::Sample << 0;
    QTest::newRow("inside a double") << 3u << F::Value2 << 5;
    QTest::newRow("before the first stamp") << 3u << F::Stamp1 << 0;
    QTest::newRow("inside the first stamp") << 3u << F::Stamp1 << 3;
    QTest::newRow("before a number") << 3u << F::Number1 << 0;
    QTest::newRow("before the second stamp") << 1u << F::Stamp2 << 0;
    QTest::newRow("before the last text of version 1") << 1u << F::Text11 << 0;
    QTest::newRow("before text9") << 2u << F::Text9 << 0;
    QTest::newRow("before value16") << 3u << F::Value16 << 0;
    QTest::newRow("inside value16") << 3u << F::Value16 << 7;
}

void TestPassport::truncated()
{
    QFETCH(quint32, version);
    QFETCH(PassportField, cutBefore);
    QFETCH(int, extra);
    PassportBuilder builder;
    builder.fillDistinct();
    builder.version = version;
    const QByteArray whole = builder.bytes();
    // The cut keeps every byte before cutBefore plus extra bytes of it.
    const QByteArray bytes = whole.left(builder.offsetOf(cutBefore) + extra);
    // A cut that removed nothing would make the row an ordinary full load, so each row must
    // actually shorten the stream.
    QVERIFY(bytes.size() < whole.size());
    verifyFields(load(bytes), builder, cutBefore);
}

// The sample is written by shortText with one length byte, so 255 bytes is the longest it can
// hold; the other rows check how bytes become characters.
void TestPassport::sampleText_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("255 bytes, the longest") << QByteArray(255, 'z') << QString(255, QLatin1Char('z'));
    // "Проба № 5" in Windows-1251.
    QTest::newRow("cyrillic") << QByteArray("\xCF\xF0\xEE\xE1\xE0 \xB9 5") << QStringLiteral("Проба № 5");
    QTest::newRow("case as stored") << QByteArray("\xC0\xC8-95 \xC5\xE2\xF0\xEE") << QStringLiteral("АИ-95 Евро");
    QTest::newRow("yo and quotes") << QByteArray("\xA8\xB8 \xAB\xBB") << QStringLiteral("Ёё «»");
}

// Only the sample changes; the later checks show the reader consumed exactly the sample's length
// and stayed aligned with the fields that follow.
void TestPassport::sampleText()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, expected);
    PassportBuilder builder;
    builder.fillDistinct();
    builder.sample = raw;
    const CPassport passport = load(builder.bytes());
    QCOMPARE(passport.sample, expected);
    // The fields after it are still in place.
    QCOMPARE(passport.text10, QStringLiteral("text10"));
    QCOMPARE(passport.value16, 16.5);
}

// Seconds are unsigned 32-bit, covering the whole quint32 range from time zero to 0xFFFFFFFF.
void TestPassport::stamps_data()
{
    QTest::addColumn<quint32>("seconds");
    QTest::addColumn<QDateTime>("utc");
    QTest::newRow("zero") << 0u << QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("one day and a second") << 86401u << QDateTime(QDate(1970, 1, 2), QTime(0, 0, 1), Qt::UTC);
    QTest::newRow("2001-09-09") << 1000000000u << QDateTime(QDate(2001, 9, 9), QTime(1, 46, 40), Qt::UTC);
    // Unsigned: the top bit adds, not subtracts.
    QTest::newRow("top bit set") << 0x80000000u << QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8), Qt::UTC);
    QTest::newRow("largest") << 0xFFFFFFFFu << QDateTime(QDate(2106, 2, 7), QTime(6, 28, 15), Qt::UTC);
}

void TestPassport::stamps()
{
    QFETCH(quint32, seconds);
    QFETCH(QDateTime, utc);
    PassportBuilder builder;
    builder.stamp1 = seconds;
    // stamp2 mirrors stamp1 across the range, so seconds 0 puts stamp2 at 0xFFFFFFFF and both ends
    // are read in every row.
    builder.stamp2 = 0xFFFFFFFFu - seconds;
    const CPassport passport = load(builder.bytes());
    QCOMPARE(passport.stamp1.timeSpec(), Qt::LocalTime);
    QCOMPARE(passport.stamp1.toUTC(), utc);
    QCOMPARE(passport.stamp1.toSecsSinceEpoch(), qint64(seconds));
    QCOMPARE(passport.stamp2.toSecsSinceEpoch(), qint64(0xFFFFFFFFu - seconds));
}

// A version 1 reader must stop after its last field even when more bytes follow, and must not take
// them as later-version fields.
void TestPassport::trailingBytesIgnored()
{
    PassportBuilder builder;
    builder.fillDistinct();
    builder.version = 1;
    // What follows a version 1 stream would be text9 in a later version.
    const CPassport passport = load(builder.bytes() + shortText("late") + doubleBytes(1.0));
    verifyFields(passport, builder, PassportField::End);
    QVERIFY(passport.text9.isEmpty());
    QCOMPARE(passport.value15, 0.0);
}

// consumed is the stream position afterwards: the length byte plus the text bytes actually read,
// so shortText of abc moves it by 4.
void TestPassport::readShortStringAppends_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("after");
    QTest::addColumn<qint64>("consumed");
    QTest::newRow("into an empty text") << QString() << shortText("abc") << QStringLiteral("abc") << qint64(4);
    QTest::newRow("appends") << QStringLiteral("x:") << shortText("\xE0\xE1") << QStringLiteral("x:аб") << qint64(3);
    QTest::newRow("length 0") << QStringLiteral("keep") << shortText(QByteArray()) << QStringLiteral("keep")
                              << qint64(1);
    // The length byte 2 limits the read to xy; the z stays in the stream, which ends at position
    // 3.
    QTest::newRow("only the length byte's text is read")
        << QString() << QByteArray("\x02xyz", 4) << QStringLiteral("xy") << qint64(3);
    // A text cut off by the end keeps the bytes that are there.
    QTest::newRow("cut off by the end") << QString() << shortTextClaiming(10, "abc") << QStringLiteral("abc")
                                        << qint64(4);
    // An empty stream appends nothing and consumes nothing.
    QTest::newRow("past the end") << QStringLiteral("keep") << QByteArray() << QStringLiteral("keep") << qint64(0);
}

void TestPassport::readShortStringAppends()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, after);
    QFETCH(qint64, consumed);
    QDataStream stream(bytes);
    QString text = before;
    // readShortString returns a reference to the very string it was given, checked by address,
    // which lets its result be used inline.
    QString &result = readShortString(text, stream);
    QVERIFY(&result == &text);
    QCOMPARE(text, after);
    QCOMPARE(stream.device()->pos(), consumed);
}

QTEST_APPLESS_MAIN(TestPassport)
#include "tst_passport.moc"
