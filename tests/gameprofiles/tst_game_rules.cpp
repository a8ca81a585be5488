// The game rules file and the watcher's switch decisions, as tables.
#include "game_rules.h"
#include "switch_decision.h"

#include <QTemporaryDir>
#include <QtTest>

class TestGameRules : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString rulesFile() const { return m_dir.filePath("setting/gameProfiles.bin"); }
    // Creates the setting folder first and truncates, so each data row replaces the previous row's
    // longer contents.
    void writeFile(const QByteArray &text)
    {
        QDir().mkpath(m_dir.filePath("setting"));
        QFile file(rulesFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private slots:
    void fileEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rules"); // "match→profile"
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<int>("warnings");
        QTest::newRow("empty file") << QByteArray() << QStringList{} << "stay" << 0;
        // Profiles load as numbers whether written as "P03" or a bare "7"; the default's "P02"
        // survives as the fallback.
        QTest::newRow("two rules and a default")
            << QByteArray("[default]\nprofile=P02\n[rules]\n1\\match=steam_app_1\n1\\profile=P03\n2\\match=Xonotic\n2\\profile=7\nsize=2\n")
            << QStringList{"steam_app_1→3", "Xonotic→7"} << "P02" << 0;
        // P11 and "x" each drop their own rule with one warning, so two warnings and only c is
        // kept.
        QTest::newRow("unknown profile")
            << QByteArray("[rules]\n1\\match=a\n1\\profile=P11\n2\\match=b\n2\\profile=x\n3\\match=c\n3\\profile=P01\nsize=3\n")
            << QStringList{"c→1"} << "stay" << 2;
        // An unknown default leaves the fallback at stay and counts one warning.
        QTest::newRow("unknown default") << QByteArray("[default]\nprofile=P00\n") << QStringList{} << "stay" << 1;
        // The second match differs only in case, so it is dropped with a warning and the earlier
        // rule keeps its profile.
        QTest::newRow("duplicate class, first wins")
            << QByteArray("[rules]\n1\\match=Game\n1\\profile=P03\n2\\match=game\n2\\profile=P04\nsize=2\n")
            << QStringList{"Game→3"} << "stay" << 1;
        // One character past kMaxMatchLength drops the rule entirely rather than cutting the name.
        QTest::newRow("over-long class")
            << QByteArray("[rules]\n1\\match=") + QByteArray(GameRules::kMaxMatchLength + 1, 'a') + "\n1\\profile=P03\nsize=1\n"
            << QStringList{} << "stay" << 1;
        // The \x escapes are decoded into the matching characters when the file is read.
        QTest::newRow("non-ASCII class, escaped as the Qt 4 files are")
            << QByteArray("[rules]\n1\\match=\\x65e5\\x672c\\x30b2\\x30fc\\x30e0\n1\\profile=P05\nsize=1\n")
            << QStringList{QString::fromUtf8("日本ゲーム→5")} << "stay" << 0;
        QTest::newRow("empty class") << QByteArray("[rules]\n1\\match=\n1\\profile=P05\nsize=1\n") << QStringList{} << "stay" << 1;
    }

    // load succeeds despite warnings; the round trip then shows that saving writes only what was
    // kept, so the second load has no warnings and the same rules and fallback.
    void fileEdgeCases()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rules);
        QFETCH(QString, fallback);
        QFETCH(int, warnings);
        writeFile(file);
        GameRules store(m_dir.path());
        QString error;
        QVERIFY(store.load(&error));
        QStringList loaded;
        for (const GameRule &rule : store.rules())
            loaded << QStringLiteral("%1→%2").arg(rule.match).arg(rule.profile);
        QCOMPARE(loaded, rules);
        QCOMPARE(GameRules::profileName(store.fallback()), fallback);
        QCOMPARE(store.warnings().size(), warnings);

        // What loaded survives a save and a load unchanged.
        QVERIFY(store.save(&error));
        GameRules again(m_dir.path());
        QVERIFY(again.load(&error));
        QCOMPARE(again.warnings(), QStringList());
        QCOMPARE(again.rules().size(), store.rules().size());
        for (int i = 0; i < store.rules().size(); ++i) {
            QCOMPARE(again.rules()[i].match, store.rules()[i].match);
            QCOMPARE(again.rules()[i].profile, store.rules()[i].profile);
        }
        QCOMPARE(again.fallback(), store.fallback());
    }

    // Non-ASCII matches are saved as \x escapes, "Ü" as \xdc, leaving every byte of the file below
    // 0x80.
    void nonAsciiIsWrittenAsEscapes()
    {
        QFile::remove(rulesFile());
        GameRules store(m_dir.path());
        QString error;
        QVERIFY(store.add(QString::fromUtf8("Über"), 2, &error));
        QVERIFY(store.save(&error));
        QFile file(rulesFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("\\xdc"), text.constData());
        for (char c : text)
            QVERIFY(uchar(c) < 0x80);
    }

    void editsRefuseWhatTheFileWouldLeaveOut_data()
    {
        QTest::addColumn<QString>("match");
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("error");
        QTest::newRow("duplicate ignoring case") << "GAME" << 3 << "rule 1 already chooses P01 for 'game'";
        QTest::newRow("profile 11") << "other" << 11 << "a rule chooses a profile P01 to P10";
        QTest::newRow("empty") << "  " << 3 << "a rule needs a window class or program name";
        QTest::newRow("control character") << "a\tb" << 3 << "a window class or program name holds no control characters";
        QTest::newRow("over-long") << QString(GameRules::kMaxMatchLength + 1, 'x') << 3 << "a window class or program name has at most 256 characters";
    }

    // The folder "none" holds no rules file, so the store starts empty; a refused add must leave
    // exactly the one rule added first.
    void editsRefuseWhatTheFileWouldLeaveOut()
    {
        QFETCH(QString, match);
        QFETCH(int, profile);
        QFETCH(QString, error);
        GameRules store(m_dir.path() + "/none");
        QString why;
        QVERIFY(store.add("game", 1, &why));
        QVERIFY(!store.add(match, profile, &why));
        QCOMPARE(why, error);
        QCOMPARE(store.rules().size(), 1);
    }

    // Rules are tried in order and a rule matches the class, instance or program name ignoring
    // case; with no match, or an empty identity, the fallback is chosen.
    void firstMatchingRuleWins()
    {
        GameRules store(m_dir.path() + "/none");
        QString error;
        QVERIFY(store.add("wine64-preloader", 4, &error)); // a program name
        QVERIFY(store.add("steam_app_42", 3, &error));     // an instance name
        store.setFallback(1);
        // The instance fits rule 2, but rule 1's program name wins because it comes first.
        QCOMPARE(store.profileFor({"Steam_app_42", "steam_app_42", "wine64-preloader", "t"}), 4);
        QCOMPARE(store.profileFor({"STEAM_APP_42", "x", "game.exe", "t"}), 3);
        QCOMPARE(store.profileFor({"Firefox", "Navigator", "firefox", "t"}), 1);
        QCOMPARE(store.profileFor({}), 1);
        // After moving rule 2 to the front the same window gets 3; moving to index 2 of two rules
        // is refused.
        QVERIFY(store.move(1, 0, &error));
        QCOMPARE(store.profileFor({"Steam_app_42", "steam_app_42", "wine64-preloader", "t"}), 3);
        QVERIFY(!store.move(0, 2, &error));
    }

    // Each step: "f P@T" the rules chose P for the window focused at T ms
    // (0 is "stay"), "t T" the settle timer fires at T, "ok"/"fail" the
    // outcome of the last apply, "back" the mouse returned.
    void decisions_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("applies");
        QTest::newRow("game then desktop, once each") << QStringList{"f 3@0", "t 500", "ok", "f 1@2000", "t 2500", "ok"} << QList<int>{3, 1};
        QTest::newRow("timer before the settle time") << QStringList{"f 3@0", "t 499", "t 500", "ok"} << QList<int>{3};
        // At 1500 only 100 ms have passed since the last change, so nothing; at 1900 the focus has
        // settled on 1, which the mouse already holds, so nothing is sent.
        QTest::newRow("back and forth within 500 ms") << QStringList{"f 1@0", "t 500", "ok", "f 3@1000", "f 1@1400", "t 1500", "t 1900"} << QList<int>{1};
        QTest::newRow("same profile twice sends nothing") << QStringList{"f 3@0", "t 500", "ok", "f 3@1000", "t 1500"} << QList<int>{3};
        QTest::newRow("stay sends nothing") << QStringList{"f 0@0", "t 500", "f 3@600", "t 1100", "ok", "f 0@2000", "t 2500"} << QList<int>{3};
        // Each return of the mouse applies the profile again, even after a successful apply.
        QTest::newRow("mouse gone during a switch: applied when back")
            << QStringList{"f 3@0", "t 500", "fail", "back", "ok", "back"} << QList<int>{3, 3, 3};
        // The second switch also fails, and the return then applies 5, what the focus wants by
        // then, not the 3 that first failed.
        QTest::newRow("focus moved while the mouse was gone")
            << QStringList{"f 3@0", "t 500", "fail", "f 5@900", "t 1400", "fail", "back", "ok"} << QList<int>{3, 5, 5};
        QTest::newRow("a failed apply is tried again for the same window") << QStringList{"f 3@0", "t 500", "fail", "f 3@900", "t 1400", "ok"} << QList<int>{3, 3};
    }

    // took records only real choices and remembers the last one, because "ok" and "fail" report
    // the outcome of that profile to applied.
    void decisions()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, applies);
        SwitchDecision decision;
        QList<int> applied;
        int last = SwitchDecision::kNone;
        auto took = [&](int profile) {
            if (profile != SwitchDecision::kNone)
                applied << (last = profile);
        };
        for (const QString &step : steps) {
            // "f 3@0" splits into "f", "3", "0", a tick step into "t" and the time.
            const QStringList parts = step.split(QRegularExpression("[ @]"));
            if (parts[0] == "f")
                decision.focusChanged(parts[1].toInt(), parts[2].toLongLong());
            else if (parts[0] == "t")
                took(decision.tick(parts[1].toLongLong()));
            else if (parts[0] == "back")
                took(decision.mouseReturned());
            else
                decision.applied(last, parts[0] == "ok");
        }
        QCOMPARE(applied, applies);
    }
};

QTEST_GUILESS_MAIN(TestGameRules)
#include "tst_game_rules.moc"
