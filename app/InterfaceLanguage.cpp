/*
 * Loads the program's two catalogues and Qt's Japanese one, then switches language by first
 * removing all four translators this class owns and only then installing the chosen set. No two
 * languages can therefore be installed at the same time. UseSetting turns the stored setting
 * number into one of these switches.
 */
#include "app/InterfaceLanguage.h"

#include <QCoreApplication>

#include "app/TranslationCatalogue.h"
#include "dialogs/LocalSetting.h"

InterfaceLanguage::Loaded InterfaceLanguage::Load()
{
    // Each flag is what QTranslator::load returned for its file.
    Loaded loaded;
    loaded.english = m_English.load(TranslationCataloguePath(QStringLiteral("Language_en.qm")));
    loaded.japanese = m_Japanese.load(TranslationCataloguePath(QStringLiteral("Language_jp.qm")));
    loaded.qtJapanese = m_QtJapanese.load(QtTranslationCataloguePath(QStringLiteral("qtbase_ja.qm")));
    return loaded;
}

void InterfaceLanguage::UseEnglish()
{
    RemoveAll();
    QCoreApplication::installTranslator(&m_English);
}

void InterfaceLanguage::UseJapanese()
{
    // Clearing first matters: installing Japanese over English would leave the English catalogue
    // answering for texts that the Japanese one lacks.
    RemoveAll();
    // Installed last, the program's catalogue is asked first.
    QCoreApplication::installTranslator(&m_QtJapanese);
    QCoreApplication::installTranslator(&m_Japanese);
}

void InterfaceLanguage::UseNone()
{
    RemoveAll();
    QCoreApplication::installTranslator(&m_Empty);
}

void InterfaceLanguage::RemoveAll()
{
    // Removing a translator that is not installed does nothing, so every switch can clear all four
    // without tracking which ones are in.
    for (QTranslator* translator : {&m_English, &m_Japanese, &m_QtJapanese, &m_Empty})
        QCoreApplication::removeTranslator(translator);
}

void InterfaceLanguage::UseSetting(int language)
{
    switch (language) {
    case LocalSetting::LAN_ENGLISH:
        UseEnglish();
        break;
    case LocalSetting::LAN_JAPANESE:
        UseJapanese();
        break;
    default:
        break;
    }
}
