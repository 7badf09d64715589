// The catalogues are complete: every text the windows pass through tr() has
// a finished entry in both, and no entry is left over. lupdate itself says
// which texts there are: it runs over the sources into copies of the
// catalogues, and the copies must come out with the entries they went in with.

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "tests/common/CamsimProcess.h"

namespace {

// What ReadCatalogue gathers from one .ts file; readable stays false both when the file cannot be
// opened and when the XML has an error.
struct Catalogue
{
    bool readable = false;
    // context, source text and disambiguation of each entry
    QSet<QString> entries;
    // Names, in EntryName form, of entries whose translation carries any type attribute or has
    // empty text.
    QStringList unfinished;
};

// Builds the key that compares entries across the two catalogues: context MainWindow, source Open
// and comment menu give MainWindow: "Open" (menu); with an empty comment the bracketed part is
// left off.
QString EntryName(const QString& context, const QString& source, const QString& comment)
{
    QString name = context + QStringLiteral(": \"") + source + QLatin1Char('"');
    if (!comment.isEmpty())
        name += QStringLiteral(" (") + comment + QLatin1Char(')');
    return name;
}

Catalogue ReadCatalogue(const QString& path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return catalogue;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    QString comment;
    // The elements are walked flat, not nested: context holds until the next name element, and
    // source and comment are cleared at each message start so that a message without a comment
    // does not take the previous one's.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef element = xml.name();
        if (element == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (element == QLatin1String("message")) {
            source.clear();
            comment.clear();
        } else if (element == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (element == QLatin1String("comment")) {
            comment = xml.readElementText();
        } else if (element == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // IncludeChildElements gathers the text of child elements such as plural forms instead
            // of raising a read error on them.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            const QString name = EntryName(context, source, comment);
            catalogue.entries.insert(name);
            // Any type attribute, whatever its value, marks the entry unfinished, as does an empty
            // translation.
            if (!type.isEmpty() || text.isEmpty())
                catalogue.unfinished << name;
        }
    }
    // An error partway through leaves the entries read so far in place, but readable is false.
    catalogue.readable = !xml.hasError();
    return catalogue;
}

// Sorted so that the failure message lists entries in a stable order, whatever the set's order.
QString Listed(QSet<QString> entries)
{
    QStringList sorted = entries.values();
    sorted.sort();
    return sorted.join(QLatin1Char('\n'));
}

}  // namespace

class TranslationCataloguesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyTextHasAFinishedEntry_data();
    void everyTextHasAFinishedEntry();

private:
    // The lupdate-refreshed copies of both catalogues; filled once in initTestCase and read by
    // every data row.
    QTemporaryDir m_Updated;
};

void TranslationCataloguesTest::initTestCase()
{
    QVERIFY(m_Updated.isValid());
    const QString sources = QStringLiteral(NORVA_SOURCE_DIR "/resources/translations/");
    // The script works on copies, so the catalogues in the source tree are left untouched.
    for (const QString name : {"Language_en.ts", "Language_jp.ts"})
        QVERIFY(QFile::copy(sources + name, m_Updated.filePath(name)));

    QProcess update;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Passes the configured lupdate path to the script through the LUPDATE variable.
    environment.insert(QStringLiteral("LUPDATE"), QStringLiteral(LUPDATE_PATH));
    update.setProcessEnvironment(environment);
    update.setProcessChannelMode(QProcess::MergedChannels);
    update.start(QStringLiteral("bash"), {QStringLiteral(NORVA_SOURCE_DIR "/scripts/update-translations"),
                                          QStringLiteral("--into"), m_Updated.path()});
    const bool finished = update.waitForFinished(CamsimProcess::scaledTimeout(60000));
    // On a time-out the script is killed and waited for, and what it printed still goes into the
    // failure message.
    if (!finished) {
        update.kill();
        update.waitForFinished();
    }
    const QByteArray output = update.readAll();
    QVERIFY2(finished && update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0, output.constData());
}

void TranslationCataloguesTest::everyTextHasAFinishedEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << "Language_en.ts";
    QTest::newRow("Japanese") << "Language_jp.ts";
}

void TranslationCataloguesTest::everyTextHasAFinishedEntry()
{
    QFETCH(QString, name);
    // The checked-in catalogue against its lupdate copy: entries only in the copy are texts
    // without an entry, and entries only in the checked-in one are no longer used; each subtract
    // works on a copy, since it changes the set it is called on.
    const Catalogue kept = ReadCatalogue(QStringLiteral(NORVA_SOURCE_DIR "/resources/translations/") + name);
    const Catalogue updated = ReadCatalogue(m_Updated.filePath(name));
    QVERIFY(kept.readable && updated.readable);
    // Without this, two empty catalogues would pass both comparisons.
    QVERIFY(!kept.entries.isEmpty());
    const QString hint = QStringLiteral("\nRun scripts/update-translations and translate the new entries.");
    QVERIFY2(QSet<QString>(updated.entries).subtract(kept.entries).isEmpty(),
             qPrintable("Texts without an entry:\n" + Listed(QSet<QString>(updated.entries).subtract(kept.entries)) +
                        hint));
    QVERIFY2(QSet<QString>(kept.entries).subtract(updated.entries).isEmpty(),
             qPrintable("Entries of texts no longer used:\n" +
                        Listed(QSet<QString>(kept.entries).subtract(updated.entries)) + hint));
    // Only the checked-in catalogue must be finished; the copy's new entries are already reported
    // above.
    QVERIFY2(kept.unfinished.isEmpty(), qPrintable("Unfinished entries:\n" + kept.unfinished.join('\n') + hint));
}

QTEST_GUILESS_MAIN(TranslationCataloguesTest)
#include "test_translation_catalogues.moc"
