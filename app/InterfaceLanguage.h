#pragma once

#include <QTranslator>

// The interface's language as the translators installed in the
// application. Japanese takes two catalogues: the program's own and Qt's
// (qtbase_ja.qm), which words what Qt draws itself: the file choosers'
// labels, buttons and columns, the standard buttons of a dialog. English
// needs only the program's: Qt's own texts are English already. A switch
// removes whatever the language before it installed.
class InterfaceLanguage
{
public:
    // Which catalogues were found; a missing one translates nothing.
    struct Loaded
    {
        bool english = false;
        bool japanese = false;
        bool qtJapanese = false;
    };

    // The program's catalogues where TranslationCataloguePath finds them,
    // Qt's from Qt's translations folder.
    Loaded Load();

    void UseEnglish();
    void UseJapanese();
    // No catalogue: the texts as the sources write them.
    void UseNone();
    // The language Setting.txt names; any other number changes nothing.
    void UseSetting(int language);

private:
    void RemoveAll();

    QTranslator m_English;
    QTranslator m_Japanese;
    QTranslator m_QtJapanese;
    // Installed by UseNone so that the windows hear of the change.
    QTranslator m_Empty;
};
