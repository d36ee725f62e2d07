#include <QFile>
#include <QtTest>

// The built program carries none of the faults its texts once had, in either of the encodings
// its texts take in the binary (UTF-8 literals, UTF-16 QStringLiteral).
class TestWording : public QObject {
    Q_OBJECT
private slots:
    static QByteArray program() {
        QFile file(QStringLiteral(VELMO_PROGRAM));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool holds(const QByteArray& bytes, const QString& word, bool utf16) {
        return bytes.contains(
            utf16 ? QByteArray(reinterpret_cast<const char*>(word.utf16()), word.size() * 2)
                  : word.toUtf8());
    }

    // The search sees the texts at all: the mended words are there.
    void programHoldsTheMendedWords() {
        const QByteArray bytes = program();
        QVERIFY(!bytes.isEmpty());
        for (const QString& word : {QStringLiteral("auprès"), QStringLiteral("Êtes-vous sûr")})
            QVERIFY2(holds(bytes, word, false) || holds(bytes, word, true), qPrintable(word));
    }

    void programHoldsNoFaultyWord_data() {
        QTest::addColumn<QString>("word");
        for (const char* w : {"auprés", "aprés", "Etes-vous sur", "Velmy"})
            QTest::newRow(w) << QString::fromUtf8(w);
    }
    void programHoldsNoFaultyWord() {
        QFETCH(QString, word);
        const QByteArray bytes = program();
        QVERIFY(!bytes.isEmpty());
        QVERIFY2(!holds(bytes, word, false), qPrintable(word + QStringLiteral(" (UTF-8)")));
        QVERIFY2(!holds(bytes, word, true), qPrintable(word + QStringLiteral(" (UTF-16)")));
    }
};

QTEST_GUILESS_MAIN(TestWording)
#include "test_wording.moc"
