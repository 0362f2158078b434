// Texts of the modal dialogs. Labels that stand beside an edit, list or spin
// box are keyed by what they name ("stationCodeLabel"); buttons, check boxes
// and group boxes by their control names. Languages in the order Hungarian,
// English, German, Serbian, Italian.

#include <array>

#include "app/window_texts_tables.h"

namespace kestron::window_text_tables {
namespace {

// Rows here mix control names (BitBtn1, Label6) with descriptive keys. Lookup compares the key
// string exactly and case-sensitively, so a key renamed here but not in the window makes
// WindowText return nothing for it. Row order has no effect on lookup, except that of two rows
// with one key the first always wins.
constexpr WindowTextRow kPrint[] = {
    {"caption", {"Nyomtatás", "Print", "Drucken", "Štampa", "Stampa"}},
    {"whatToPrintLabel",
     {"Mit nyomtasson:", "What to print:", "Was drucken:", "Šta štampati:", "Cosa stampare:"}},
    // The text the choice box shows before a choice, then its items in order.
    {"ComboBox1", {"<Válasszon>", "<Select>", "<Auswählen>", "<Izaberite>", "<Selezionare>"}},
    {"itemParameters", {"Paraméterek", "Parameters", "Parameter", "Parametri", "Parametri"}},
    {"itemOnLine",
     {"On-line információk", "On-line information", "Online-Informationen", "On-line informacije",
      "Informazioni on-line"}},
    {"itemEvaluatedEvents",
     {"Kiértékelt események", "Evaulated events", "Ausgewertete Ereignisse", "Obrađeni događaji",
      "Eventi elaborati"}},
    {"itemDigitalEvents",
     {"Digitális események", "Digital events", "Digitale Ereignisse", "Digitalni događaji",
      "Eventi digitali"}},
    {"itemEquationsGraphical",
     {"Egyenletek (grafikus)", "Equatations (graphical)", "Gleichungen (grafisch)",
      "Jednačine (grafički)", "Equazioni (grafiche)"}},
    {"itemEquationsText",
     {"Egyenletek (szöveges)", "Equatations (text based)", "Gleichungen (als Text)",
      "Jednačine (tekstualno)", "Equazioni (testuali)"}},
    {"titleLabel", {"Cím:", "Title:", "Titel:", "Naslov:", "Titolo:"}},
    {"descriptionLabel", {"Leírás:", "Description:", "Beschreibung:", "Opis:", "Descrizione:"}},
    {"Label6",
     {"Összes oldal:", "Total page(s):", "Seiten gesamt:", "Ukupno strana:", "Pagine totali:"}},
    {"Label7",
     {"Aktuális oldal:", "Current page:", "Aktuelle Seite:", "Trenutna strana:",
      "Pagina corrente:"}},
    {"BitBtn7", {"Előző", "Previous", "Zurück", "Prethodna", "Precedente"}},
    {"BitBtn8", {"Következő", "Next", "Weiter", "Sledeća", "Successiva"}},
    {"CheckBox1",
     {"Színek használata", "Use colors", "Farben verwenden", "Koristi boje", "Usa i colori"}},
    {"BitBtn1", {"Nyomtatás", "Print", "Drucken", "Štampaj", "Stampa"}},
    {"BitBtn2", {"Bezárás", "Close", "Schließen", "Zatvori", "Chiudi"}},
    {"BitBtn3", {"Nyomtató", "Printer", "Drucker", "Štampač", "Stampante"}},
    {"BitBtn4", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
};

// Each dialog has its own OK and Cancel rows, even where the texts match another dialog's.
// WindowText only scans the table of the window it is given and never falls back to another table.
constexpr WindowTextRow kParameterChange[] = {
    {"caption",
     {"Paraméter módosítása", "Modify parameter", "Parameter ändern", "Izmena parametra",
      "Modifica parametro"}},
    {"currentValueLabel",
     {"Jelenlegi érték:", "Current value:", "Aktueller Wert:", "Trenutna vrednost:",
      "Valore attuale:"}},
    {"multiplyCheck",
     {"Tízszeres lépésköz", "Multiple by 10", "Schrittweite mal 10", "Korak puta 10",
      "Passo per 10"}},
    {"okButton", {"Ok", "Ok", "OK", "U redu", "OK"}},
    {"cancelButton", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
};

// A row needs all five texts. std::array value-initializes missing elements, so a row given four
// texts still compiles but returns an empty view for the fifth language (Italian). A row given six
// texts does not compile.
constexpr WindowTextRow kDeviceSelection[] = {
    {"caption",
     {"Készülék kiválasztása", "Select device", "Gerät auswählen", "Izbor uređaja",
      "Seleziona dispositivo"}},
    {"devicesFoundLabel",
     {"Talált készülékek:", "Devices found:", "Gefundene Geräte:", "Pronađeni uređaji:",
      "Dispositivi trovati:"}},
    {"offlineCheck",
     {"Off-line mód", "Off-line mode", "Offline-Modus", "Off-line režim", "Modalità off-line"}},
    {"encryptedCheck",
     {"Kódolt fájlok használata", "Use encrypted files", "Verschlüsselte Dateien verwenden",
      "Koristi šifrovane datoteke", "Usa file cifrati"}},
    {"requiredFilesLabel",
     {"A készülék megnyitásához szükséges fájlok:", "Required files to open the device:",
      "Zum Öffnen des Geräts benötigte Dateien:", "Datoteke potrebne za otvaranje uređaja:",
      "File necessari per aprire il dispositivo:"}},
    {"okButton", {"Ok", "Ok", "OK", "U redu", "OK"}},
    {"cancelButton", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
    {"refreshButton", {"Frissítés", "Refresh", "Aktualisieren", "Osveži", "Aggiorna"}},
    {"deviceCodeButton",
     {"Készülékkód", "Device code", "Gerätecode", "Kod uređaja", "Codice dispositivo"}},
    {"documentationButton",
     {"Dokumentáció", "Documentation", "Dokumentation", "Dokumentacija", "Documentazione"}},
    {"helpButton", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
};

// Like every table here, this is a constexpr array with static storage. The span Dialog returns,
// and the views WindowText hands out from it, therefore stay valid for the whole run.
constexpr WindowTextRow kFileOpen[] = {
    {"caption",
     {"Fájl megnyitása", "Open file", "Datei öffnen", "Otvaranje datoteke", "Apri file"}},
    {"fileNameLabel",
     {"A fájl neve:", "The name of the file:", "Name der Datei:", "Naziv datoteke:",
      "Nome del file:"}},
    {"dateLabel",
     {"Létrehozás dátuma:", "Date of creation:", "Erstellungsdatum:", "Datum kreiranja:",
      "Data di creazione:"}},
    {"openButton", {"Megnyitás", "Open", "Öffnen", "Otvori", "Apri"}},
    {"cancelButton", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
    {"helpButton", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
};

// The caption and label follow the folder being chosen (device descriptions,
// documentation, event files, parameter files).
constexpr WindowTextRow kTreeSelect[] = {
    {"okButton", {"Ok", "Ok", "OK", "U redu", "OK"}},
    {"cancelButton", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
    {"helpButton", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
    {"captionDevice",
     {"Készülékkönyvtár", "Device directory", "Geräteverzeichnis", "Direktorijum uređaja",
      "Cartella dispositivi"}},
    {"labelDevice",
     {"  Jelenlegi készülékkönyvtár:", "  Current device directory:",
      "  Aktuelles Geräteverzeichnis:", "  Trenutni direktorijum uređaja:",
      "  Cartella dispositivi attuale:"}},
    {"captionDocumentation",
     {"Dokumentációs könyvtár", "Documentation directory", "Dokumentationsverzeichnis",
      "Direktorijum dokumentacije", "Cartella documentazione"}},
    {"labelDocumentation",
     {"  Jelenlegi dokumentációs könyvtár:", "  Current documentation directory:",
      "  Aktuelles Dokumentationsverzeichnis:", "  Trenutni direktorijum dokumentacije:",
      "  Cartella documentazione attuale:"}},
    {"captionEvents",
     {"Eseményfájlok könyvtára", "Event files directory", "Verzeichnis der Ereignisdateien",
      "Direktorijum datoteka događaja", "Cartella file eventi"}},
    {"labelEvents",
     {"Eseményfájlok jelenlegi könyvtára:", "Current event files directory:",
      "Aktuelles Verzeichnis der Ereignisdateien:", "Trenutni direktorijum datoteka događaja:",
      "Cartella file eventi attuale:"}},
    {"captionParameters",
     {"Paraméterfájlok könyvtára", "Parameter files directory", "Verzeichnis der Parameterdateien",
      "Direktorijum datoteka parametara", "Cartella file parametri"}},
    {"labelParameters",
     {"Paraméterfájlok jelenlegi könyvtára:", "Current parameter files directory:",
      "Aktuelles Verzeichnis der Parameterdateien:", "Trenutni direktorijum datoteka parametara:",
      "Cartella file parametri attuale:"}},
};

// stationCodeLabel and deviceCodeLabel also appear in kCommParameters with the same texts.
// Changing a text in one table leaves the other table unchanged.
constexpr WindowTextRow kStationCodes[] = {
    {"caption",
     {"Készülék- és állomáskód kiválasztása", "Select device and station code",
      "Geräte- und Stationscode wählen", "Izbor koda uređaja i stanice",
      "Selezione codice dispositivo e stazione"}},
    {"stationCodeLabel",
     {"Állomáskód:", "Station code:", "Stationscode:", "Kod stanice:", "Codice stazione:"}},
    {"deviceCodeLabel",
     {"Készülékkód:", "Device code:", "Gerätecode:", "Kod uređaja:", "Codice dispositivo:"}},
    {"fromLabel", {"ettől", "from", "von", "od", "da"}},
    {"toLabel", {"eddig", "to", "bis", "do", "a"}},
    {"globalCodesCheck",
     {"Globális kódok használata", "Use global codes", "Globale Codes verwenden",
      "Koristi globalne kodove", "Usa codici globali"}},
    {"okButton", {"Ok", "Ok", "OK", "U redu", "OK"}},
    {"cancelButton", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
    {"helpButton", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
};

// Keys need not name a control: noClockSettings is found by the same exact key compare as the
// button rows. For example, WindowText(TextWindow::TimeSettings, "noClockSettings", 2) yields the
// English sentence.
constexpr WindowTextRow kTimeSettings[] = {
    {"caption",
     {"Dátum és idő beállítása", "Date and time settings", "Datum- und Zeiteinstellungen",
      "Podešavanje datuma i vremena", "Impostazioni data e ora"}},
    {"deviceTimeLabel",
     {"A készülék ideje:", "Current device time is:", "Aktuelle Gerätezeit:",
      "Trenutno vreme uređaja:", "Ora attuale del dispositivo:"}},
    {"pcTimeLabel",
     {"A számítógép ideje", "Current PC time is", "Aktuelle PC-Zeit", "Trenutno vreme računara",
      "Ora attuale del PC"}},
    {"newDateLabel", {"Új dátum:", "New date:", "Neues Datum:", "Novi datum:", "Nuova data:"}},
    {"newTimeLabel", {"Új idő:", "New time:", "Neue Uhrzeit:", "Novo vreme:", "Nuova ora:"}},
    {"BitBtn1", {"PC idejére", "to PC time", "auf PC-Zeit", "na vreme računara", "all'ora del PC"}},
    {"BitBtn4",
     {"megadott időre", "to Your time", "auf Ihre Zeit", "na vaše vreme", "all'ora indicata"}},
    {"BitBtn2", {"Bezárás", "Close", "Schließen", "Zatvori", "Chiudi"}},
    {"BitBtn3", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
    {"BitBtn5",
     {"PC idő beállítása", "Set PC time", "PC-Zeit einstellen", "Podesi vreme računara",
      "Imposta ora del PC"}},
    {"CheckBox1",
     {"Idő beállítása minden készüléken", "Set time for all devices", "Zeit für alle Geräte setzen",
      "Podesi vreme za sve uređaje", "Imposta l'ora per tutti i dispositivi"}},
    // Shown by "Set PC time" when the desktop has no date and time settings.
    {"noClockSettings",
     {"Nem található program a dátum és idő beállításához.",
      "No date and time settings program was found.",
      "Kein Programm für Datums- und Zeiteinstellungen gefunden.",
      "Nije pronađen program za podešavanje datuma i vremena.",
      "Nessun programma per le impostazioni di data e ora trovato."}},
};

// All keys are control names (Label1, Label2, BitBtn1, BitBtn2), so the caller must ask with
// exactly these names. Language 4 picks index 3, so BitBtn1 gives "Da".
constexpr WindowTextRow kControlConfirm[] = {
    {"caption",
     {"Parancs kiadása", "Command issue", "Befehl ausgeben", "Izdavanje komande",
      "Emissione comando"}},
    {"Label1",
     {"A következő parancsot kívánja kiadni:", "You tried to issue this command:",
      "Sie möchten diesen Befehl ausgeben:", "Pokušali ste da izdate ovu komandu:",
      "Si sta per inviare questo comando:"}},
    {"Label2",
     {"Biztos benne?", "Are you sure?", "Sind Sie sicher?", "Da li ste sigurni?", "Confermare?"}},
    {"BitBtn1", {"Igen", "Yes", "Ja", "Da", "Sì"}},
    {"BitBtn2", {"Nem", "No", "Nein", "Ne", "No"}},
};

// Same shape as kFileOpen but with its own keys: saveButton stands where openButton does and
// extraInfoLabel where dateLabel does. A key that exists in only one of the two tables gives
// nothing when looked up under the other window.
constexpr WindowTextRow kFileSave[] = {
    {"caption", {"Fájl mentése", "Save file", "Datei speichern", "Čuvanje datoteke", "Salva file"}},
    {"fileNameLabel",
     {"A mentendő fájl neve:", "The name of the file to save:", "Name der zu speichernden Datei:",
      "Naziv datoteke za čuvanje:", "Nome del file da salvare:"}},
    {"extraInfoLabel",
     {"Kiegészítő információ:", "Extra information:", "Zusätzliche Informationen:",
      "Dodatne informacije:", "Informazioni aggiuntive:"}},
    {"saveButton", {"Mentés", "Save", "Speichern", "Sačuvaj", "Salva"}},
    {"cancelButton", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
    {"helpButton", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
};

// BitBtn4 carries the same texts as the caption row of kModemSettings. The two rows are still
// found separately, under ModemDialer and ModemSettings respectively.
constexpr WindowTextRow kModemDialer[] = {
    {"caption", {"Tárcsázó", "Dialer", "Wählprogramm", "Birač", "Composizione"}},
    {"BitBtn1", {"Hívás", "Dial", "Wählen", "Biraj", "Chiama"}},
    {"BitBtn2", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
    {"BitBtn3", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
    {"BitBtn4",
     {"Modem beállítások", "Modem settings", "Modemeinstellungen", "Podešavanja modema",
      "Impostazioni modem"}},
};

// The OK button is keyed BitBtn1 while Cancel is cancelButton. Asking for okButton under
// ModemSettings gives nothing, unlike under ParameterChange or DeviceSelection.
constexpr WindowTextRow kModemSettings[] = {
    {"caption",
     {"Modem beállítások", "Modem settings", "Modemeinstellungen", "Podešavanja modema",
      "Impostazioni modem"}},
    {"dialLabel",
     {"Tárcsázó parancs:", "Dial command:", "Wählbefehl:", "Komanda biranja:",
      "Comando di composizione:"}},
    {"initLabel",
     {"Inicializáló parancs:", "Init command:", "Initialisierungsbefehl:",
      "Komanda inicijalizacije:", "Comando di inizializzazione:"}},
    {"resetLabel",
     {"Alaphelyzet parancs:", "Reset command:", "Rücksetzbefehl:", "Komanda reseta:",
      "Comando di reset:"}},
    {"hangupLabel",
     {"Bontó parancs:", "Hang-up command:", "Auflegebefehl:", "Komanda prekida veze:",
      "Comando di riaggancio:"}},
    {"timeoutLabel",
     {"Kapcsolódási időtúllépés:", "Connection timeout:", "Verbindungs-Timeout:",
      "Vreme čekanja veze:", "Timeout di connessione:"}},
    {"BitBtn1", {"Ok", "Ok", "OK", "U redu", "OK"}},
    {"cancelButton", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
};

// kestronaBaudLabel and rtuBaudLabel carry identical texts under distinct keys, as do CheckBox1
// and CheckBox2. This lets each control be found on its own; folding either pair into one key
// would leave one of the controls without a match.
constexpr WindowTextRow kCommParameters[] = {
    {"caption",
     {"Kommunikációs paraméterek", "Communication paraméters", "Kommunikationsparameter",
      "Komunikacioni parametri", "Parametri di comunicazione"}},
    {"GroupBox1",
     {"Kestrona irány", "Kestrona direction", "Kestrona-Seite", "Kestrona smer", "Lato Kestrona"}},
    {"GroupBox2", {"RTU irány", "RTU direction", "RTU-Seite", "RTU smer", "Lato RTU"}},
    {"kestronaBaudLabel",
     {"Átviteli sebesség:", "Baud rate:", "Baudrate:", "Brzina prenosa:", "Velocità:"}},
    {"stationCodeLabel",
     {"Állomáskód:", "Station code:", "Stationscode:", "Kod stanice:", "Codice stazione:"}},
    {"deviceCodeLabel",
     {"Készülékkód:", "Device code:", "Gerätecode:", "Kod uređaja:", "Codice dispositivo:"}},
    {"RadioButton1",
     {"Optikai csatlakozó hátul", "Optical connector on the rear", "Optischer Anschluss hinten",
      "Optički konektor pozadi", "Connettore ottico posteriore"}},
    {"RadioButton2",
     {"RS-232 csatlakozó elöl", "RS-232 connector on the front", "RS-232-Anschluss vorne",
      "RS-232 konektor napred", "Connettore RS-232 frontale"}},
    {"CheckBox1",
     {"Optikai hurok", "Optical loop", "Optische Schleife", "Optička petlja", "Anello ottico"}},
    {"rtuBaudLabel",
     {"Átviteli sebesség:", "Baud rate:", "Baudrate:", "Brzina prenosa:", "Velocità:"}},
    {"linkAddressLabel",
     {"Link cím:", "Link address:", "Link-Adresse:", "Adresa linka:", "Indirizzo di link:"}},
    {"CheckBox2",
     {"Optikai hurok", "Optical loop", "Optische Schleife", "Optička petlja", "Anello ottico"}},
    {"protocolLabel", {"Protokoll:", "Protocol:", "Protokoll:", "Protokol:", "Protocollo:"}},
    {"BitBtn1", {"Lekérdezés", "Get", "Abfragen", "Preuzmi", "Leggi"}},
    {"BitBtn2", {"Küldés", "Send", "Senden", "Pošalji", "Invia"}},
    {"BitBtn3", {"Bezárás", "Close", "Schließen", "Zatvori", "Chiudi"}},
};

// Its caption texts equal the documentationButton row of kDeviceSelection. That row is separate,
// in a separate table.
constexpr WindowTextRow kDocumentation[] = {
    {"caption",
     {"Dokumentáció", "Documentation", "Dokumentation", "Dokumentacija", "Documentazione"}},
    {"filesLabel",
     {"A tárolt fájlok listája:", "List of the stored files:", "Liste der gespeicherten Dateien:",
      "Lista sačuvanih datoteka:", "Elenco dei file memorizzati:"}},
    {"downloadButton",
     {"Fájlok letöltése", "Download files", "Dateien herunterladen", "Preuzmi datoteke",
      "Scarica i file"}},
    {"closeButton", {"Bezárás", "Close", "Schließen", "Zatvori", "Chiudi"}},
    {"helpButton", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
};

// Four rows. Only caption, channelsLabel, BitBtn1 and BitBtn2 give a text under Router; every
// other key gives nothing.
constexpr WindowTextRow kRouter[] = {
    {"caption",
     {"Direredi útválasztó", "Direredi router", "Direredi-Router", "Direredi ruter",
      "Router Direredi"}},
    {"channelsLabel",
     {"Útválasztó csatornák:", "Router channels:", "Router-Kanäle:", "Kanali rutera:",
      "Canali del router:"}},
    {"BitBtn1", {"Kapcsolás", "Switch", "Umschalten", "Prebaci", "Commuta"}},
    {"BitBtn2", {"Bezárás", "Close", "Schließen", "Zatvori", "Chiudi"}},
};

// The save dialog's filters keep their "|pattern" part in every language.
constexpr WindowTextRow kRecorder[] = {
    {"caption",
     {"Zavaríró", "Disturbance recorder", "Störschreiber", "Registrator poremećaja",
      "Registratore di perturbazioni"}},
    {"recordsLabel",
     {"A készülékben tárolt felvételek:", "Records in the device:", "Aufzeichnungen im Gerät:",
      "Zapisi u uređaju:", "Registrazioni nel dispositivo:"}},
    {"outputKindGroup", {"Mentés mint", "Save as", "Speichern als", "Sačuvaj kao", "Salva come"}},
    {"zavFileItem", {"Zav fájl", "Zav file", "Zav-Datei", "Zav datoteka", "File zav"}},
    {"textFileItem",
     {"Szövegfájl", "Text file", "Textdatei", "Tekstualna datoteka", "File di testo"}},
    {"comtradeItem",
     {"COMTRADE fájl", "COMTRADE file", "COMTRADE-Datei", "COMTRADE datoteka", "File COMTRADE"}},
    {"BitBtn1", {"Letöltés", "Download", "Herunterladen", "Preuzmi", "Scarica"}},
    {"BitBtn2", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
    {"MintTorl", {"Összes törlése", "Delete all", "Alle löschen", "Obriši sve", "Cancella tutto"}},
    {"Kiertsoft",
     {"Program keresése", "Search program", "Programm suchen", "Pronađi program",
      "Cerca programma"}},
    {"Kiert", {"Kiértékelés", "Evaluation", "Auswertung", "Analiza", "Valutazione"}},
    {"closeButton", {"Bezárás", "Close", "Schließen", "Zatvori", "Chiudi"}},
    {"helpButton", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
    {"zavFilter",
     {"Zav fájl [*.zav]|*.zav", "Zav file [*.zav]|*.zav", "Zav-Datei [*.zav]|*.zav",
      "Zav datoteka [*.zav]|*.zav", "File zav [*.zav]|*.zav"}},
    {"textFilter",
     {"Szövegfájl [*.txt]|*.txt", "Text file [*.txt]|*.txt", "Textdatei [*.txt]|*.txt",
      "Tekstualna datoteka [*.txt]|*.txt", "File di testo [*.txt]|*.txt"}},
    {"comtradeFilter",
     {"COMTRADE fájl [*.cfg;*.cff]|*.cfg;*.cff", "COMTRADE file [*.cfg;*.cff]|*.cfg;*.cff",
      "COMTRADE-Datei [*.cfg;*.cff]|*.cfg;*.cff", "COMTRADE datoteka [*.cfg;*.cff]|*.cfg;*.cff",
      "File COMTRADE [*.cfg;*.cff]|*.cfg;*.cff"}},
};

// A single row, so this window gets only its caption from here. WindowText returns nothing for any
// other key.
constexpr WindowTextRow kWriteParametersToFile[] = {
    {"caption",
     {"Paraméterek írása fájlba", "Write parameters to file", "Parameter in Datei schreiben",
      "Upis parametara u datoteku", "Scrivi i parametri su file"}},
};

}  // namespace

// WindowTexts calls this last, only after DataWindow gave an empty span, so an empty result here
// is the final answer. For Logo this means no control ever gets a text.
std::span<const WindowTextRow> Dialog(TextWindow window) {
  // Main and the data windows fall to the default case. Main never reaches this point, because
  // WindowTexts answers it first.
  switch (window) {
    case TextWindow::Print:
      // Each case returns a span over the whole array, with its size taken from the array type.
      // For example, WindowText(TextWindow::Print, "BitBtn2", 2) scans this span, matches the 18th
      // row and returns index 1, "Close"; language 0 or 6 falls back to index 0 instead.
      return kPrint;
    case TextWindow::ParameterChange:
      return kParameterChange;
    case TextWindow::DeviceSelection:
      return kDeviceSelection;
    case TextWindow::FileOpen:
      return kFileOpen;
    case TextWindow::TreeSelect:
      // kTreeSelect has no plain caption row, only captionDevice, captionDocumentation,
      // captionEvents and captionParameters with their matching label rows. A lookup of "caption"
      // under TreeSelect therefore gives nothing.
      return kTreeSelect;
    case TextWindow::StationCodes:
      return kStationCodes;
    case TextWindow::TimeSettings:
      return kTimeSettings;
    case TextWindow::ControlConfirm:
      return kControlConfirm;
    case TextWindow::FileSave:
      return kFileSave;
    case TextWindow::ModemDialer:
      return kModemDialer;
    case TextWindow::ModemSettings:
      return kModemSettings;
    // TextWindowFromNumber maps 21 and 22 to CommParameters and Documentation, so numbered lookups
    // with those values end in these two cases.
    case TextWindow::CommParameters:
      return kCommParameters;
    case TextWindow::Documentation:
      return kDocumentation;
    case TextWindow::Router:
      // Router, Recorder and WriteParametersToFile have values of 100 and up, so
      // TextWindowFromNumber can never yield them. They reach this switch only when named
      // directly.
      return kRouter;
    case TextWindow::Recorder:
      return kRecorder;
    case TextWindow::WriteParametersToFile:
      return kWriteParametersToFile;
    default:
      // A default-constructed span is empty, so WindowText's loop runs zero times and returns
      // nothing for any key.
      return {};
  }
}

}  // namespace kestron::window_text_tables
