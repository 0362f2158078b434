// Texts of the child windows that show device data, of the protocol monitor,
// of the graphic digital event view (with its day, channel and print dialogs)
// and of the page headers of printouts. Languages in the order Hungarian,
// English, German, Serbian, Italian.

#include <array>

#include "app/window_texts_tables.h"

namespace kestron::window_text_tables {
namespace {

// The caption follows the parameter state; "  set N of M" is appended when
// the device reports parameter sets.
constexpr WindowTextRow kParameters[] = {
    {"caption", {"Paraméterek", "Parameters", "Parameter", "Parametri", "Parametri"}},
    {"captionEmpty",
     {"Paraméterek [üres]", "Parameters [empty]", "Parameter [leer]", "Parametri [prazno]",
      "Parametri [vuoto]"}},
    {"captionFromDevice",
     {"Paraméterek [készülékből]", "Parameters [from device]", "Parameter [vom Gerät]",
      "Parametri [iz uređaja]", "Parametri [dal dispositivo]"}},
    {"captionFromFile",
     {"Paraméterek [fájlból]", "Parameters [from file]", "Parameter [aus Datei]",
      "Parametri [iz datoteke]", "Parametri [da file]"}},
    {"captionModified",
     {"Paraméterek [módosítva]", "Parameters [modified]", "Parameter [geändert]",
      "Parametri [izmenjeni]", "Parametri [modificati]"}},
    {"setPrefix", {"  készlet ", "  set ", "  Satz ", "  grupa ", "  gruppo "}},
    {"setOf", {" / ", " of ", " von ", " od ", " di "}},
};

// The caption follows the freshness of the on-line data.
constexpr WindowTextRow kOnLine[] = {
    {"caption",
     {"On-line információk", "On-line information", "Online-Informationen", "On-line informacije",
      "Informazioni on-line"}},
    {"captionPaused",
     {"On-line információk [szünetel]", "On-line information [paused]",
      "Online-Informationen [angehalten]", "On-line informacije [pauzirano]",
      "Informazioni on-line [in pausa]"}},
    {"captionUpdated",
     {"On-line információk [frissítve]", "On-line information [updated]",
      "Online-Informationen [aktualisiert]", "On-line informacije [ažurirano]",
      "Informazioni on-line [aggiornate]"}},
};

// The caption follows the source of the listed events.
constexpr WindowTextRow kDigitalEvents[] = {
    {"caption",
     {"Digitális események", "Digital events", "Digitale Ereignisse", "Digitalni događaji",
      "Eventi digitali"}},
    {"captionFromDevice",
     {"Digitális események [készülékből]", "Digital events [from device]",
      "Digitale Ereignisse [vom Gerät]", "Digitalni događaji [iz uređaja]",
      "Eventi digitali [dal dispositivo]"}},
    {"captionFromFile",
     {"Digitális események [fájlból]", "Digital events [from file]",
      "Digitale Ereignisse [aus Datei]", "Digitalni događaji [iz datoteke]",
      "Eventi digitali [da file]"}},
    {"BitBtn1",
     {"Grafikus kiértékelő", "Graphical evaluator", "Grafische Auswertung", "Grafička analiza",
      "Valutazione grafica"}},
    {"BitBtn2", {"Új események", "New events", "Neue Ereignisse", "Novi događaji", "Nuovi eventi"}},
};

// The caption is a title by the event source followed by the position
// ("titleFromDevice" + ". - " + index + "positionOf" + count) or, off-line
// without events, by "demoPicture".
constexpr WindowTextRow kEvaluatedEvents[] = {
    {"caption",
     {"Kiértékelt események", "Evaulated events", "Ausgewertete Ereignisse", "Obrađeni događaji",
      "Eventi elaborati"}},
    {"titleNoEvents",
     {"Kiértékelt események ", "Evaulated events ", "Ausgewertete Ereignisse ",
      "Obrađeni događaji ", "Eventi elaborati "}},
    {"titleFromDevice",
     {"Kiértékelt események [készülékből] ", "Evaulated events [from device] ",
      "Ausgewertete Ereignisse [vom Gerät] ", "Obrađeni događaji [iz uređaja] ",
      "Eventi elaborati [dal dispositivo] "}},
    {"titleFromFile",
     {"Kiértékelt események [fájlból] ", "Evaulated events [from file] ",
      "Ausgewertete Ereignisse [aus Datei] ", "Obrađeni događaji [iz datoteke] ",
      "Eventi elaborati [da file] "}},
    {"positionOf", {" / ", " of ", " von ", " od ", " di "}},
    {"demoPicture",
     {"[bemutató kép]", "[demo picture]", "[Demobild]", "[demo slika]", "[immagine dimostrativa]"}},
};

// Two rows: the window's caption and one shared button text. A lookup under Controls with any
// other key, such as a control's own name, gives nothing.
constexpr WindowTextRow kControls[] = {
    {"caption", {"Vezérlések", "Controls", "Steuerungen", "Komande", "Comandi"}},
    // The caption of every control's button.
    {"commandButton", {"Parancs", "Command", "Befehl", "Komanda", "Comando"}},
};

// noDestination holds one text in all five slots, so it reads the same whatever language code is
// passed. The compare is case-sensitive, so the lowercase key orgate must be asked for exactly as
// written. Its long texts are split across adjacent literals, which the compiler joins into one
// string.
constexpr WindowTextRow kEquations[] = {
    {"caption", {"Egyenletek", "Equations", "Gleichungen", "Jednačine", "Equazioni"}},
    {"Label1",
     {"Szabad erőforrások:", "Remaining resources:", "Verbleibende Ressourcen:",
      "Preostali resursi:", "Risorse rimanenti:"}},
    {"BitBtn1", {"Előző", "Previous", "Zurück", "Prethodna", "Precedente"}},
    {"BitBtn2", {"Következő", "Next", "Weiter", "Sledeća", "Successiva"}},
    {"BitBtn3", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
    {"CheckBox1", {"Mindig be", "Always on", "Immer ein", "Uvek uključeno", "Sempre attivo"}},
    // The destination label before a destination is loaded, and the only
    // item of the destination selector when the description has none.
    {"noDestination",
     {"<Nincs def.>", "<Nincs def.>", "<Nincs def.>", "<Nincs def.>", "<Nincs def.>"}},
    {"destinationError", {"Hiba!", "Error!", "Fehler!", "Greška!", "Errore!"}},
    // Hints of the gates, which are created with the diagram.
    {"elementGateHint",
     {"Kattintson az invertáláshoz", "Click to invert", "Klicken zum Invertieren",
      "Kliknite za invertovanje", "Fare clic per invertire"}},
    {"termGateHint",
     {"Bal gomb:ÉS kapu csökkentése,  Jobb gomb:ÉS kapu növelése",
      "Left button:decrease AND gate,  Right button:increase AND gate",
      "Linke Taste:UND-Gatter verkleinern,  Rechte Taste:UND-Gatter vergrößern",
      "Levi taster:smanji I kolo,  Desni taster:povećaj I kolo",
      "Tasto sinistro:riduci porta AND,  Tasto destro:aumenta porta AND"}},
    {"orgate",
     {"Bal gomb:utolsó VAGY ág törlése - Jobb gomb:új VAGY ág hozzáadása",
      "Left button:delete last OR connction - Right button:add new OR connection",
      "Linke Taste:letzte ODER-Verbindung löschen - Rechte Taste:neue ODER-Verbindung "
      "hinzufügen",
      "Levi taster:obriši poslednju ILI vezu - Desni taster:dodaj novu ILI vezu",
      "Tasto sinistro:elimina l'ultima connessione OR - Tasto destro:aggiungi nuova "
      "connessione OR"}},
};

// Labels that stand beside an edit, list or combo box are keyed by what they
// name ("addressLabel"); controls with a caption of their own by their name.
constexpr WindowTextRow kProtocolMonitor[] = {
    {"caption",
     {"Protokollfigyelő", "Protocol debug", "Protokollmonitor", "Praćenje protokola",
      "Monitor del protocollo"}},
    {"protocolPage", {"Protokoll", "Protocol", "Protokoll", "Protokol", "Protocollo"}},
    {"debuggerPage", {"Hibakereső", "Debugger", "Debugger", "Debager", "Debugger"}},
    {"deviceControlPage",
     {"Készülékvezérlés", "Device control", "Gerätesteuerung", "Upravljanje uređajem",
      "Controllo dispositivo"}},
    {"binl",
     {"Fogadott bájtok:", "Bytes in:", "Empfangene Bytes:", "Primljeni bajtovi:",
      "Byte ricevuti:"}},
    {"boutl",
     {"Küldött bájtok:", "Bytes out:", "Gesendete Bytes:", "Poslati bajtovi:", "Byte inviati:"}},
    {"crcl",
     {"Ellenőrzőösszeg-hibák:", "Checksum errors:", "Prüfsummenfehler:", "Greške kontrolne sume:",
      "Errori di checksum:"}},
    {"framel", {"Kerethibák", "Frame errors", "Rahmenfehler", "Greške okvira", "Errori di trama"}},
    {"BitBtn1", {"Nullázás", "Reset", "Zurücksetzen", "Resetuj", "Azzera"}},
    {"saveLogButton",
     {"Napló mentése", "Save log", "Protokoll speichern", "Sačuvaj zapis", "Salva registro"}},
    {"exportCaptureButton",
     {"Felvétel exportálása", "Export capture", "Mitschnitt exportieren", "Izvezi snimak",
      "Esporta cattura"}},
    {"mapFilter",
     {"Map fájl (*.map)", "Map file (*.map)", "Map-Datei (*.map)", "Map datoteka (*.map)",
      "File map (*.map)"}},
    {"logFilter",
     {"Szövegfájl (*.txt)", "Text file (*.txt)", "Textdatei (*.txt)",
      "Tekstualna datoteka (*.txt)", "File di testo (*.txt)"}},
    {"addressLabel", {"Cím:", "Address:", "Adresse:", "Adresa:", "Indirizzo:"}},
    {"countLabel",
     {"Adatok száma:", "Nr. of datas:", "Anzahl der Daten:", "Broj podataka:", "Numero di dati:"}},
    {"RadioButton1", {"Bájt", "Byte", "Byte", "Bajt", "Byte"}},
    {"RadioButton2", {"Szó", "Word", "Wort", "Reč", "Parola"}},
    {"symbolsLabel", {"Szimbólumok:", "Symbols:", "Symbole:", "Simboli:", "Simboli:"}},
    {"BitBtn2",
     {"Map fájl betöltése", "Load map file", "Map-Datei laden", "Učitaj map datoteku",
      "Carica file map"}},
    {"resultLabel", {"Eredmény:", "Result:", "Ergebnis:", "Rezultat:", "Risultato:"}},
    {"CheckBox1",
     {"Lekérdezés indítása", "Start querying", "Abfrage starten", "Pokreni očitavanje",
      "Avvia interrogazione"}},
    {"BitBtn3",
     {"Készülék újraindítása", "Restart device", "Gerät neu starten", "Restartuj uređaj",
      "Riavvia dispositivo"}},
    {"BitBtn4",
     {"Belépés szoftverfeltöltő módba", "Enter to software upload mode",
      "In den Software-Lademodus wechseln", "Uđi u režim učitavanja softvera",
      "Entra in modalità caricamento software"}},
    {"CheckBox2",
     {"Port megnyitása végrehajtás előtt", "Open com port before execute",
      "Schnittstelle vor Ausführung öffnen", "Otvori port pre izvršenja",
      "Apri la porta prima dell'esecuzione"}},
    {"CheckBox3",
     {"Port lezárása végrehajtás után", "Close com port after execute",
      "Schnittstelle nach Ausführung schließen", "Zatvori port posle izvršenja",
      "Chiudi la porta dopo l'esecuzione"}},
};

// The view's tool buttons and controls carry hints; the rows prefixed
// "daysel", "chsel" and "digprn" belong to its day selection, channel
// selection and print dialogs.
constexpr WindowTextRow kGraphicDigital[] = {
    {"caption",
     {"Grafikus kiértékelő", "Graphical evaluator", "Grafische Auswertung", "Grafička analiza",
      "Valutazione grafica"}},
    {"ToolButton1", {"Bezárás", "Close", "Schließen", "Zatvori", "Chiudi"}},
    {"ToolButton3",
     {"Nap kiválasztása", "Day selection", "Tagesauswahl", "Izbor dana", "Selezione giorno"}},
    {"ToolButton4",
     {"Csatornák kiválasztása", "Chanel selection", "Kanalauswahl", "Izbor kanala",
      "Selezione canali"}},
    {"ToolButton6", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},
    {"ToolButton10", {"Nyomtatás", "Print", "Drucken", "Štampa", "Stampa"}},
    {"SpeedButton1",
     {"Vízszintes nyújtás", "Horizontal strech", "Horizontal dehnen", "Horizontalno razvlačenje",
      "Allunga orizzontalmente"}},
    {"SpeedButton2",
     {"Vízszintes zsugorítás", "Horizontal shrink", "Horizontal stauchen", "Horizontalno sažimanje",
      "Comprimi orizzontalmente"}},
    {"SpeedButton3",
     {"Függőleges nyújtás", "Vertical strech", "Vertikal dehnen", "Vertikalno razvlačenje",
      "Allunga verticalmente"}},
    {"SpeedButton4",
     {"Függőleges zsugorítás", "Vertical shrink", "Vertikal stauchen", "Vertikalno sažimanje",
      "Comprimi verticalmente"}},
    {"ToolButton12",
     {"Első esemény", "First event", "Erstes Ereignis", "Prvi događaj", "Primo evento"}},
    {"ToolButton13",
     {"Előző esemény", "Previous event", "Vorheriges Ereignis", "Prethodni događaj",
      "Evento precedente"}},
    {"ToolButton14",
     {"Következő esemény", "Next event", "Nächstes Ereignis", "Sledeći događaj",
      "Evento successivo"}},
    {"ToolButton15",
     {"Utolsó esemény", "Last event", "Letztes Ereignis", "Poslednji događaj", "Ultimo evento"}},
    {"CheckBox1",
     {"Abszolút jelölő:", "Absolute marker:", "Absolute Marke:", "Apsolutni marker:",
      "Marcatore assoluto:"}},
    {"CheckBox2",
     {"Relatív jelölő:", "Relative marker:", "Relative Marke:", "Relativni marker:",
      "Marcatore relativo:"}},
    {"ScrollBar1",
     {"Léptetés órával", "Step hours", "Stunden schrittweise", "Korak po satima", "Scorri le ore"}},
    {"ScrollBar2",
     {"Léptetés perccel", "Step minutes", "Minuten schrittweise", "Korak po minutima",
      "Scorri i minuti"}},

    {"dayselCaption",
     {"Nap kiválasztása", "Select one day", "Einen Tag auswählen", "Izaberite jedan dan",
      "Selezionare un giorno"}},
    {"dayselDaysLabel",
     {"Napok eseménnyel:", "The days with event(s):", "Tage mit Ereignis(sen):",
      "Dani sa događajima:", "Giorni con eventi:"}},
    {"dayselYearLabel", {"Év:", "Year:", "Jahr:", "Godina:", "Anno:"}},
    {"dayselMonthLabel", {"Hónap:", "Month:", "Monat:", "Mesec:", "Mese:"}},
    {"dayselAll", {"Mind", "All", "Alle", "Sve", "Tutti"}},
    {"dayselCurrentYear",
     {"Aktuális év", "Current year", "Aktuelles Jahr", "Tekuća godina", "Anno corrente"}},
    {"dayselCurrentMonth",
     {"Aktuális hónap", "Current month", "Aktueller Monat", "Tekući mesec", "Mese corrente"}},
    {"dayselMonth01", {"Január", "January", "Januar", "Januar", "Gennaio"}},
    {"dayselMonth02", {"Február", "February", "Februar", "Februar", "Febbraio"}},
    {"dayselMonth03", {"Március", "March", "März", "Mart", "Marzo"}},
    {"dayselMonth04", {"Április", "April", "April", "April", "Aprile"}},
    {"dayselMonth05", {"Május", "May", "Mai", "Maj", "Maggio"}},
    {"dayselMonth06", {"Június", "June", "Juni", "Jun", "Giugno"}},
    {"dayselMonth07", {"Július", "July", "Juli", "Jul", "Luglio"}},
    {"dayselMonth08", {"Augusztus", "August", "August", "Avgust", "Agosto"}},
    {"dayselMonth09", {"Szeptember", "September", "September", "Septembar", "Settembre"}},
    {"dayselMonth10", {"Október", "October", "Oktober", "Oktobar", "Ottobre"}},
    {"dayselMonth11", {"November", "November", "November", "Novembar", "Novembre"}},
    {"dayselMonth12", {"December", "December", "Dezember", "Decembar", "Dicembre"}},
    {"dayselOk", {"Ok", "Ok", "OK", "U redu", "OK"}},
    {"dayselCancel", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
    {"dayselHelp", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},

    {"chselCaption",
     {"Csatornák kiválasztása", "Select chanels", "Kanäle auswählen", "Izbor kanala",
      "Selezione canali"}},
    {"chselAvailableLabel",
     {"Elérhető csatornák:", "Available chanels:", "Verfügbare Kanäle:", "Dostupni kanali:",
      "Canali disponibili:"}},
    {"chselViewLabel",
     {"Megjelenítendő csatornák:", "Chanels to view:", "Anzuzeigende Kanäle:", "Kanali za prikaz:",
      "Canali da visualizzare:"}},
    {"chselAdd", {"Hozzáadás", "Add", "Hinzufügen", "Dodaj", "Aggiungi"}},
    {"chselRemove", {"Eltávolítás", "Remove", "Entfernen", "Ukloni", "Rimuovi"}},
    {"chselUp", {"Fel", "Up", "Nach oben", "Gore", "Su"}},
    {"chselDown", {"Le", "Down", "Nach unten", "Dole", "Giù"}},
    {"chselOk", {"Ok", "Ok", "OK", "U redu", "OK"}},
    {"chselCancel", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
    {"chselHelp", {"Súgó", "Help", "Hilfe", "Pomoć", "Aiuto"}},

    {"digprnCaption", {"Nyomtatás", "Print", "Drucken", "Štampa", "Stampa"}},
    {"digprnPrinterLabel", {"Nyomtató:", "Printer:", "Drucker:", "Štampač:", "Stampante:"}},
    {"digprnDefaultPrinter",
     {"Alapértelmezett nyomtató", "Default printer", "Standarddrucker", "Podrazumevani štampač",
      "Stampante predefinita"}},
    {"digprnSetup",
     {"Nyomtató beállítása", "Printer setup", "Druckereinrichtung", "Podešavanje štampača",
      "Impostazione stampante"}},
    {"digprnTitleLabel", {"Cím:", "Title:", "Titel:", "Naslov:", "Titolo:"}},
    {"digprnThickLines",
     {"Dupla vastag vonalak", "Double thick lines", "Doppelt dicke Linien",
      "Dvostruko debele linije", "Linee a doppio spessore"}},
    {"digprnColours",
     {"Színek használata", "Use colours", "Farben verwenden", "Koristi boje", "Usa i colori"}},
    {"digprnScaleLines",
     {"Függőleges skálavonalak", "Vertical scale lines", "Vertikale Skalenlinien",
      "Vertikalne linije skale", "Linee di scala verticali"}},
    {"digprnPrint", {"Nyomtatás", "Print", "Drucken", "Štampaj", "Stampa"}},
    {"digprnCancel", {"Mégse", "Cancel", "Abbrechen", "Otkaži", "Annulla"}},
};

// The heading of each kind of printout.
constexpr WindowTextRow kPrintHeaders[] = {
    {"parametersHeader", {"Paraméterek", "Parameters", "Parameter", "Parametri", "Parametri"}},
    {"onLineHeader",
     {"On-line információk", "On-line information", "Online-Informationen", "On-line informacije",
      "Informazioni on-line"}},
    {"evaluatedEventsHeader",
     {"Kiértékelt események", "Evaulated events", "Ausgewertete Ereignisse", "Obrađeni događaji",
      "Eventi elaborati"}},
    {"digitalEventsHeader",
     {"Digitális események", "Digital events", "Digitale Ereignisse", "Digitalni događaji",
      "Eventi digitali"}},
    {"graphicalEquationsHeader",
     {"Egyenletek (grafikus)", "Equatations (graphical)", "Gleichungen (grafisch)",
      "Jednačine (grafički)", "Equazioni (grafiche)"}},
    {"textEquationsHeader",
     {"Egyenletek (szöveges)", "Equatations (text based)", "Gleichungen (als Text)",
      "Jednačine (tekstualno)", "Equazioni (testuali)"}},
};

}  // namespace

// WindowTexts tries this before Dialog and falls through whenever it returns an empty span. No
// window is listed both here and in Dialog; if one were, the table returned here would win.
std::span<const WindowTextRow> DataWindow(TextWindow window) {
  // Nine windows are listed. Every table is a C array, which cannot be empty, so each case returns
  // a non-empty span and WindowTexts stops here for these windows.
  switch (window) {
    case TextWindow::Parameters:
      // kParameters holds five caption variants and two joining pieces. With language 3,
      // setPrefix, the number 2, setOf and the count 4 give "  Satz 2 von 4".
      return kParameters;
    case TextWindow::OnLine:
      // kOnLine has only its three caption rows, so any other key under OnLine finds no text.
      return kOnLine;
    case TextWindow::DigitalEvents:
      // The BitBtn1 text of kDigitalEvents equals the caption row of kGraphicDigital. The rows
      // live in different tables and are found under different windows.
      return kDigitalEvents;
    case TextWindow::EvaluatedEvents:
      // The three title rows end with a space, so any text appended to them starts one space
      // later. Language 2 with the device title gives "Evaulated events [from device] " before the
      // appended part.
      return kEvaluatedEvents;
    case TextWindow::Controls:
      return kControls;
    case TextWindow::Equations:
      return kEquations;
    case TextWindow::ProtocolMonitor:
      // BitBtn1 to BitBtn4 here are unrelated to the BitBtn keys of any dialog table, since each
      // window's table is searched on its own.
      return kProtocolMonitor;
    case TextWindow::GraphicDigital:
      // The day, channel and print dialog rows share this table, so those dialogs look their texts
      // up under GraphicDigital with the prefixed keys. For example,
      // WindowText(TextWindow::GraphicDigital, "dayselMonth03", 3) returns index 2, "März".
      return kGraphicDigital;
    case TextWindow::PrintHeaders:
      // kPrintHeaders has no caption row. Its six texts repeat the six item rows of kPrint, but
      // under different keys.
      return kPrintHeaders;
    default:
      // Every other window, Main and Logo included, gets an empty span, which sends WindowTexts on
      // to Dialog.
      return {};
  }
}

}  // namespace kestron::window_text_tables
