#include "lohnartenstamm.h"

#include <QFile>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "core/text.h"

namespace audit {

namespace {

// One entry: the numbers von..bis (both included), valid from/to (empty: the
// defaults), the name, the net kind, the return code, the certificate line and
// the flag pattern of the attribute columns.
struct Eintrag {
    int von, bis;
    const char* name;
    const char* gueltigAb;
    const char* gueltigBis;
    int nettoArt;
    int kennzahl;
    const char* zeile;
    char muster;
};

// The table in file order; ranges give one line per number. Some numbers have
// two entries (24910, 25100 to 25102, 29910, 39902, 39903, 99500): both lines
// are written, as the payroll has used both names.
constexpr Eintrag kTabelle[] = {
    {8910, 8910, "Kranktage", "", "", 0, 0, "0", 'A'},
    {8912, 8912, "Bezahlte Urlaubstage", "", "", 0, 0, "0", 'A'},
    {8913, 8913, "Urlaubsstunden", "", "", 0, 0, "0", 'A'},
    {8914, 8914, "Unbezahlte Urlaubstage", "", "", 0, 0, "0", 'A'},
    {8916, 8916, "Mutterschaftstage", "", "", 0, 0, "0", 'A'},
    {8918, 8918, "Unentschuldigte Fehltage", "", "", 0, 0, "0", 'A'},
    {8921, 8921, "Krank/Kur mit Anspruch", "", "", 0, 0, "0", 'A'},
    {8922, 8922, "Krank/Kur ohne Anspruch", "", "", 0, 0, "0", 'A'},
    {8923, 8923, "Mutterschutzfrist mit Zuschuss AG", "", "", 0, 0, "0", 'A'},
    {8924, 8924, "Mutterschutzfrist mit Zuschuss AG o.A.", "", "", 0, 0, "0", 'A'},
    {8925, 8925, "Mutterschutzfrist ohne Zuschuss AG m.A.", "", "", 0, 0, "0", 'A'},
    {8926, 8926, "Erziehungsurlaub", "", "", 0, 0, "0", 'A'},
    {8927, 8927, "Pflege eines kranken Kindes o.A.", "", "", 0, 0, "0", 'A'},
    {8928, 8928, "Pflege eines kranken Kindes m.A.", "", "", 0, 0, "0", 'A'},
    {8929, 8929, "Wehr/Zivildienst mit Verbleib der LSt-Karte", "", "", 0, 0, "0", 'A'},
    {8930, 8930, "Wehr/Zivildienst mit Aushändigung LSt-Karte", "", "", 0, 0, "0", 'A'},
    {8931, 8931, "Wehrüberung von mehr als 3 Tagen", "", "", 0, 0, "0", 'A'},
    {8933, 8933, "Arbeitskampf, rechtsmäßiger Streik", "", "", 0, 0, "0", 'A'},
    {8934, 8934, "unrechtsmäßiger Streik", "", "", 0, 0, "0", 'A'},
    {8935, 8935, "Aussperrung", "", "", 0, 0, "0", 'A'},
    {8936, 8936, "Sonderurlaub", "", "", 0, 0, "0", 'A'},
    {8937, 8937, "Sonstige bezahlte Freistellung", "", "", 0, 0, "0", 'A'},
    {8938, 8938, "Krankentagegeld (privat Krankenversicherte)", "", "", 0, 0, "0", 'A'},
    {8939, 8939, "Arbeitsunfähigkeit bei besch. Rentnern über Ende", "", "", 0, 0, "0", 'A'},
    {8940, 8940, "Arbeitsunfähigkeit bei geringf. Besch. über Ende", "", "", 0, 0, "0", 'A'},
    {8941, 8941, "Nur steuerliche Unterbrechnung", "", "", 0, 0, "0", 'A'},
    {8942, 8942, "Zivildienst Lst-Karte beim AG", "", "", 0, 0, "0", 'A'},
    {8943, 8943, "Zivildienst Lst-Karte wird AN zurückgegeben", "", "", 0, 0, "0", 'A'},
    {8944, 8944, "Krank bei Eintritt ohne Entgeltfortzahlung", "", "", 0, 0, "0", 'A'},
    {8945, 8945, "Austritt und Wiedereintritt", "", "", 0, 0, "0", 'A'},
    {8950, 8950, "Stundenkonto", "", "", 0, 0, "0", 'A'},
    {9100, 9100, "Sollentgelt für KUG Berechnung", "", "", 0, 0, "0", 'A'},
    {9101, 9101, "Kug Ausfallstunden", "", "", 0, 0, "0", 'A'},
    {9102, 9102, "Istentgelt für KUG Berechnung", "", "", 0, 0, "0", 'A'},
    {9104, 9104, "Leistungssatz KUG Berechnung", "", "", 0, 0, "0", 'A'},
    {9105, 9105, "Kug Bezugsmonate", "", "", 0, 0, "0", 'A'},
    {9106, 9106, "Rechnerischer Leistungsatz Sollentgelt KUG Berechnung", "", "", 0, 0, "0", 'A'},
    {9108, 9108, "Rechnerischer Leistungsatz Istentgelt KUG Berechnung", "", "", 0, 0, "0", 'A'},
    {9110, 9110, "KUG", "", "", 0, 0, "0", 'A'},
    {9180, 9180, "VKVLZZ nur für Lohnsteuerbescheinigung", "", "", 0, 0, "0", 'A'},
    {9181, 9181, "VKVSONST nur für Lohnsteuerbescheinigung", "", "", 0, 0, "0", 'A'},
    {10000, 10099, "Bruttolohn. Steuerpflichtig und SV Pflichtig", "", "", 0, 0, "3", 'B'},
    {10100, 10199, "Bruttolohn. Mini-Job. Geringf. Beschäftigt", "", "", 0, 0, "0", 'C'},
    {10200, 15099, "Bruttolohn. Steuerpflichtig und SV Pflichtig", "", "", 0, 0, "3", 'B'},
    {15100, 15199, "Stundenlohn Mini-Job. Geringf. Beschäftigt", "", "", 0, 0, "0", 'C'},
    {16000, 16099, "Bruttolohn. Steuerpflichtig und SV Pflichtig", "", "", 0, 0, "3", 'B'},
    {16100, 16199, "Überstundenlohn Minijob", "", "", 0, 0, "0", 'C'},
    {17500, 17500, "Bruttolohn. Mehrfachbesch. LSt,RV und AV pflchtig. Nichgt KV/PV pflichtig.", "", "", 0, 0, "3", 'B'},
    {17800, 17800, "Bruttolohn. Steuerpflichtige Entschädigungen/Arbeitslohn", "", "", 0, 0, "3", 'D'},
    {17900, 17905, "Vermögenswirksame Leistung AG Anteil", "", "", 0, 0, "3", 'B'},
    {18000, 18099, "Sachbezug Steuer- und SV pflichtig", "", "", 0, 0, "3", 'B'},
    {18100, 18100, "Sachbezug Mahlzeit im Betrieb Steuer und SV pflichtig", "", "", 0, 0, "3", 'B'},
    {18102, 18102, "Sachbezug Mahlzeit ausser Betrieb Steuer und SV pflichtig", "", "", 0, 0, "3", 'B'},
    {41025, 41025, "Sachbezug Mahlzeiten im Betrieb pauschal AG 25%", "", "", 0, 0, "0", 'E'},
    {41125, 41125, "Sachbezug Mahlzeiten ausserhalb Betrieb, pauschal AG 25%", "", "", 0, 0, "0", 'F'},
    {41225, 41225, "Sachbezug Betriebsveranstaltung pauschal AG 25%", "", "", 0, 0, "0", 'G'},
    {41325, 41325, "Sachbezug Erholungsbeihilfen, pauschal AG 25%", "", "", 0, 0, "0", 'H'},
    {41425, 41425, "Verpflegungskostenersatz Auswertstätigkeit pauschal AG 25%", "", "", 0, 0, "0", 'I'},
    {41525, 41525, "Computernutzung, pauschal AG 25%", "", "", 0, 0, "0", 'J'},
    {41625, 41625, "E-Auto laden, pauschal AG 25%", "", "", 0, 0, "0", 'K'},
    {19000, 19049, "Einmalzahlung LSt- und SV pflichtig", "", "", 0, 0, "0", 'B'},
    {19050, 19050, "Einmalzahlung Winterbau-Umlagepflichtig", "", "", 0, 0, "0", 'B'},
    {20000, 21999, "Bruttobezug LSt pflichtig, SV frei", "", "", 0, 0, "0", 'B'},
    {22000, 22000, "Energiepreispauschale 2022 LSt pflichtig, SV frei", "01.06.2022", "", 0, 35, "0", 'B'},
    {22001, 23899, "Bruttobezug LSt pflichtig, SV frei", "", "", 0, 0, "0", 'B'},
    {23900, 23900, "Entschädigung nach Parag.24 Nr.1 EStG", "", "", 0, 0, "0", 'D'},
    {24900, 24900, "Systemlohnart-Arbeitslohn für mehrere Kalenderjahre", "", "", 0, 0, "0", 'D'},
    {24901, 24999, "Sonstiger Bezug nur LSt pflichtig", "", "", 0, 0, "0", 'B'},
    {24910, 24910, "Feiertagslohn in Höhe von Kug bei Kurzarbeit", "01.01.2020", "", 0, 0, "0", 'B'},
    {25000, 25000, "bAV Alterssicherung, LSt und SV frei Brutto", "", "", 0, 0, "0", 'L'},
    {25100, 25100, "bAV Alterssicherung, LSt und SV frei Brutto AN Anteil", "", "", 0, 0, "0", 'L'},
    {25101, 25102, "bAV Alterssicherung, LSt und SV frei, AG Beitrag", "", "", 0, 0, "0", 'M'},
    {25001, 25004, "Zeitzuschläge, LSt und SV frei Brutto", "", "", 0, 0, "0", 'N'},
    {25006, 25009, "Zeitzuschläge, LSt und SV frei Brutto", "", "", 0, 0, "0", 'N'},
    {25010, 25010, "Kindergartenzuschuss, LSt und SV frei Brutto", "", "", 0, 0, "0", 'N'},
    {25011, 25011, "Sachbezug unter Freigrenze, SV und LSt frei", "", "", 0, 0, "0", 'N'},
    {25012, 25012, "Corona Bonus, Inflatiosausgleichsprämie, SV und LSt frei ", "01.01.2020", "31.12.2023", 0, 0, "0", 'N'},
    {25013, 25013, "fw. AG Zuschuss zum Kug, LSt und SV frei Brutto, Zeile 15", "01.01.2020", "31.12.2021", 0, 0, "15", 'N'},
    {25014, 25104, "LSt und SV frei Brutto", "", "", 0, 0, "0", 'N'},
    {25105, 25105, "Mehraufwandswintergeld SV und LSt frei", "01.01.2021", "", 0, 0, "0", 'N'},
    {25106, 29910, "LSt und SV frei Brutto", "", "", 0, 0, "0", 'N'},
    {29910, 29910, "Entschädigung Infektionsgesetz Zeile 15 LStB", "01.01.2020", "", 0, 0, "15", 'N'},
    {29911, 29999, "LSt und SV frei Brutto", "", "", 0, 0, "0", 'N'},
    {30000, 33100, "Brutto, SV-Pflichtig, LSt frei", "", "", 0, 0, "0", 'N'},
    {33103, 33103, "Doppelbesteuerungsabkommen. SV-Pflichtig, LSt frei", "", "", 0, 0, "0", 'N'},
    {33104, 33104, "Auslandtätigkeit Erlass. Nur SV-Pflichtig, LSt frei", "", "", 0, 0, "0", 'N'},
    {34910, 34910, "Entschädigungszahlung Quarantäne, LSt-frei, AG SV", "01.01.2020", "", 0, 0, "0", 'N'},
    {39901, 39901, "Winterausfallstunden. Nur SV-Pflichtig, LSt frei. Nicht AV pflichtig", "", "", 0, 0, "0", 'N'},
    {39902, 39902, "Unterschiedsbetrag (KuG), fiktiv. SV nur AG", "", "", 0, 0, "0", 'A'},
    {39903, 39903, "Fiktives Entgelt AG für RV,Unterschiedsbetrag", "", "", 0, 0, "0", 'A'},
    {39902, 39910, "Entschädigung Infektionsgesetz Zeile 15 LStB", "01.01.2020", "", 0, 0, "15", 'A'},
    {40002, 40002, "Pauschal LSt Brutto AG 2 % Bundesknappschaft", "", "", 0, 0, "0", 'N'},
    {40005, 40005, "Pauschal LSt Brutto AG 5 %", "", "", 0, 0, "0", 'N'},
    {40015, 40015, "Pauschal LSt Brutto AG 15 % Fahrgeld", "", "", 0, 0, "18", 'O'},
    {40020, 40020, "Pauschal LSt Brutto AG 20 %", "", "", 0, 0, "0", 'N'},
    {40025, 40025, "Pauschal LSt Brutto AG 25 %", "", "", 0, 0, "0", 'P'},
    {40030, 40030, "Pauschal LSt Brutto AG 30 %", "", "", 0, 0, "0", 'Q'},
    {45005, 45005, "Pauschal LSt Brutto AN 5 %", "", "", 0, 0, "0", 'N'},
    {45015, 45015, "Pauschal LSt Brutto AN 15 % Fahrgeld", "", "", 0, 0, "0", 'N'},
    {45020, 45020, "Pauschal LSt Brutto AN 20 %", "", "", 0, 0, "0", 'N'},
    {45025, 45025, "Pauschal LSt Brutto AN 25 %", "", "", 0, 0, "0", 'N'},
    {50002, 50002, "Pauschal LSt Brutto AG 2% + SV Pflichtig", "", "", 0, 0, "0", 'N'},
    {50005, 50005, "Pauschal LSt Brutto AG 5% + SV Pflichtig", "", "", 0, 0, "0", 'N'},
    {50020, 50020, "Pauschal LSt Brutto AG 20% + SV Pflichtig", "", "", 0, 0, "0", 'N'},
    {50030, 50030, "Pauschal LSt Brutto AG 30% + SV Pflichtig", "", "", 0, 0, "0", 'N'},
    {55020, 55020, "Pauschal LSt Brutto AN 20 % + SV Pflichtig", "", "", 0, 0, "0", 'N'},
    {93000, 93000, "Zuschuß zum Mutterschaftsgeld", "", "", 1, 0, "0", 'A'},
    {93001, 93001, "Winterausfallgeld", "", "", 1, 0, "0", 'A'},
    {80000, 80000, "Im Bruttolohn enthaltene Versorgungsbezüge", "", "", 0, 0, "8", 'B'},
    {93002, 93002, "Kurzarbeitergeld", "", "", 1, 0, "0", 'A'},
    {90000, 90000, "Systemlohnart - Gesamtbrutto", "", "", 0, 0, "0", 'A'},
    {90001, 90001, "Systemlohnart - Lohnsteuerfreibetrag", "", "", 0, 0, "0", 'A'},
    {90002, 90002, "Systemlohnart - Steuerbrutto", "", "", 0, 0, "0", 'A'},
    {90004, 90004, "Systemlohnart - RV Brutto", "", "", 0, 0, "0", 'A'},
    {90006, 90006, "Systemlohnart - AV Brutto", "", "", 0, 0, "0", 'A'},
    {90008, 90008, "Systemlohnart - KV Brutto", "", "", 0, 0, "0", 'A'},
    {90010, 90010, "Systemlohnart - PV Brutto", "", "", 0, 0, "0", 'A'},
    {90012, 90012, "Systemlohnart - UV-Entgelt", "", "", 0, 0, "0", 'A'},
    {90020, 90020, "Systemlohnart - Sachbezüge", "", "", 0, 0, "0", 'A'},
    {90022, 90022, "Systemlohnart - Einmalzahlungen/Sonstige Bezüge", "", "", 0, 0, "0", 'A'},
    {90023, 90023, "Systemlohnart - Sonst.Bez. nur LSt.pflichtig", "", "", 0, 0, "0", 'A'},
    {90025, 90025, "Systemlohnart - Entschädigung nach Parag.24 Nr.1 EStG", "", "", 0, 0, "0", 'A'},
    {90027, 90027, "Systemlohnart - Insgeld-Umlage Brutto", "", "", 0, 0, "0", 'A'},
    {90029, 90029, "Systemlohnart - Umlagenbrutto", "", "", 0, 0, "0", 'A'},
    {90030, 90030, "Systemlohnart - Pauschbrutto AG 5%", "", "", 0, 0, "0", 'A'},
    {90031, 90031, "Systemlohnart - Pauschbrutto AG 2%", "", "", 0, 0, "0", 'R'},
    {90032, 90032, "Systemlohnart - Pauschbrutto AG 15%", "", "", 0, 0, "0", 'A'},
    {90034, 90034, "Systemlohnart - Pauschbrutto AG 20%", "", "", 0, 0, "0", 'A'},
    {90036, 90036, "Systemlohnart - Pauschbrutto AG 25%", "", "", 0, 0, "0", 'A'},
    {90037, 90037, "Systemlohnart - Pauschbrutto AG 30%", "", "", 0, 0, "0", 'A'},
    {90038, 90038, "Systemlohnart - Pauschbrutto AN 2%", "", "", 0, 0, "0", 'A'},
    {90040, 90040, "Systemlohnart - Pauschbrutto AN 5%", "", "", 0, 0, "0", 'A'},
    {90042, 90042, "Systemlohnart - Pauschbrutto AN 15%", "", "", 0, 0, "0", 'A'},
    {90044, 90044, "Systemlohnart - Pauschbrutto AN 20%", "", "", 0, 0, "0", 'A'},
    {90046, 90046, "Systemlohnart - Pauschbrutto AN 25%", "", "", 0, 0, "0", 'A'},
    {90050, 90050, "Systemlohnart - Zeile 28 Vorsorgepauschale", "", "", 0, 0, "0", 'A'},
    {90052, 90052, "Systemlohnart - Zeile 28 Vorsorgepauschale aus Sonst.Bez", "", "", 0, 0, "0", 'A'},
    {90100, 90100, "Systemlohnart - Lohnsteuer", "", "", 0, 42, "4", 'A'},
    {90101, 90101, "Systemlohnart - Zu verrech. LSt Jahresausgleich", "", "", 0, 0, "0", 'A'},
    {90102, 90102, "Systemlohnart - Solidaritätszuschlag", "", "", 0, 49, "5", 'A'},
    {90103, 90103, "Systemlohnart - Zu verrech. SolZ aus Jahresausgleich, Abzug", "", "", 0, 49, "0", 'A'},
    {90106, 90106, "Systemlohnart - Lohnsteuer aus Sonst.Bezug", "", "", 0, 0, "0", 'A'},
    {90107, 90107, "Systemlohnart - Soli aus Sonst.Bezug", "", "", 0, 0, "0", 'A'},
    {90108, 90108, "Systemlohnart - Kirchenst. aus Sonst.Bezug", "", "", 0, 0, "0", 'A'},
    {90111, 90111, "Systemlohnart - Kirchensteuer ev", "", "", 0, 61, "6", 'A'},
    {90112, 90112, "Systemlohnart - Kirchensteuer rk", "", "", 0, 62, "6", 'A'},
    {90113, 90113, "Systemlohnart - Kirchensteuer ib", "", "", 0, 78, "6", 'A'},
    {90114, 90114, "Systemlohnart - Kirchensteuer fb", "", "", 0, 67, "6", 'A'},
    {90115, 90115, "Systemlohnart - Kirchensteuer iw", "", "", 0, 73, "6", 'A'},
    {90116, 90116, "Systemlohnart - Kirchensteuer ak", "", "", 0, 63, "6", 'A'},
    {90117, 90117, "Systemlohnart - Kirchensteuer is", "", "", 0, 74, "6", 'A'},
    {90118, 90118, "Systemlohnart - Kirchensteuer fs", "", "", 0, 66, "6", 'A'},
    {90119, 90119, "Systemlohnart - Kirchensteuer is", "", "", 0, 64, "6", 'A'},
    {90120, 90120, "Systemlohnart - Kirchensteuer jd", "", "", 0, 74, "6", 'A'},
    {90121, 90121, "Systemlohnart - Kirchensteuer fg", "", "", 0, 68, "6", 'A'},
    {90122, 90122, "Systemlohnart - Kirchensteuer fm", "", "", 0, 65, "6", 'A'},
    {90123, 90123, "Systemlohnart - Kirchensteuer lt", "", "", 0, 61, "6", 'A'},
    {90124, 90124, "Systemlohnart - Kirchensteuer rf", "", "", 0, 61, "6", 'A'},
    {90125, 90125, "Systemlohnart - Kirchensteuer fr", "", "", 0, 61, "6", 'A'},
    {90126, 90126, "Systemlohnart - Kirchensteuer fa", "", "", 0, 72, "6", 'A'},
    {90127, 90127, "Systemlohnart - Kirchensteuer il", "", "", 0, 74, "6", 'A'},
    {90128, 90128, "Systemlohnart - Kirchensteuer jh", "", "", 0, 74, "6", 'A'},
    {90129, 90129, "Systemlohnart - Kirchensteuer ih", "", "", 0, 74, "6", 'A'},
    {90131, 90131, "Systemlohnart - Kirchensteuer Ehegatte ev", "", "", 0, 61, "7", 'A'},
    {90132, 90132, "Systemlohnart - Kirchensteuer Ehegatte rk", "", "", 0, 62, "7", 'A'},
    {90133, 90133, "Systemlohnart - Kirchensteuer Ehegatte ib", "", "", 0, 78, "7", 'A'},
    {90134, 90134, "Systemlohnart - Kirchensteuer Ehegatte fb", "", "", 0, 67, "7", 'A'},
    {90135, 90135, "Systemlohnart - Kirchensteuer Ehegatte iw", "", "", 0, 73, "7", 'A'},
    {90136, 90136, "Systemlohnart - Kirchensteuer Ehegatte ak", "", "", 0, 63, "7", 'A'},
    {90137, 90137, "Systemlohnart - Kirchensteuer Ehegatte is", "", "", 0, 74, "7", 'A'},
    {90138, 90138, "Systemlohnart - Kirchensteuer Ehegatte fs", "", "", 0, 66, "7", 'A'},
    {90139, 90139, "Systemlohnart - Kirchensteuer Ehegatte is", "", "", 0, 64, "7", 'A'},
    {90140, 90140, "Systemlohnart - Kirchensteuer Ehegatte jd", "", "", 0, 74, "7", 'A'},
    {90141, 90141, "Systemlohnart - Kirchensteuer Ehegatte fg", "", "", 0, 68, "7", 'A'},
    {90142, 90142, "Systemlohnart - Kirchensteuer Ehegatte fm", "", "", 0, 65, "7", 'A'},
    {90143, 90143, "Systemlohnart - Kirchensteuer Ehegatte lt", "", "", 0, 61, "7", 'A'},
    {90144, 90144, "Systemlohnart - Kirchensteuer Ehegatte rf", "", "", 0, 61, "7", 'A'},
    {90145, 90145, "Systemlohnart - Kirchensteuer Ehegatte fr", "", "", 0, 61, "7", 'A'},
    {90146, 90146, "Systemlohnart - Kirchensteuer Ehegatte fa", "", "", 0, 72, "7", 'A'},
    {90147, 90147, "Systemlohnart - Kirchensteuer Ehegatte il", "", "", 0, 74, "7", 'A'},
    {90148, 90148, "Systemlohnart - Kirchensteuer Ehegatte jh", "", "", 0, 74, "7", 'A'},
    {90149, 90149, "Systemlohnart - Kirchensteuer Ehegatte ih", "", "", 0, 74, "7", 'A'},
    {90150, 90152, "Systemlohnart - Arbeitskammer", "", "", 0, 0, "0", 'A'},
    {90160, 90160, "Systemlohnart-Anteil Lohnsteuer aus Arbeitslohn für mehrere Kalenderjahre", "", "", 0, 0, "0", 'A'},
    {90162, 90162, "Systemlohnart-Anteil Solz aus Arbeitslohn für mehrere Kalenderjahre", "", "", 0, 0, "0", 'A'},
    {90164, 90164, "Systemlohnart - Anteil KiSt AN auf Arbeitslohn für mehrere Kalenderjahre", "", "", 0, 0, "0", 'A'},
    {90200, 90200, "Systemlohnart - Pauschale LSt AN", "", "", 0, 41, "0", 'A'},
    {90202, 90202, "Systemlohnart - Pauschale SolZ AN", "", "", 0, 49, "0", 'A'},
    {90204, 90204, "Systemlohnart - Pauschale KiSt ev AN", "", "", 0, 47, "0", 'A'},
    {90206, 90206, "Systemlohnart - Pauschale KiSt rk AN", "", "", 0, 47, "0", 'A'},
    {90207, 90207, "Systemlohnart - Pausch.KiSt AN", "", "", 0, 0, "0", 'A'},
    {90300, 90300, "Systemlohnart - Pauschale LSt AG", "", "", 0, 41, "0", 'A'},
    {90301, 90301, "Systemlohnart - Pauschsteuer 2%", "", "", 0, 0, "0", 'A'},
    {90302, 90302, "Systemlohnart - Pauschale SolZ AG", "", "", 0, 49, "0", 'A'},
    {90304, 90304, "Systemlohnart - Pauschale KiSt ev AG", "", "", 0, 47, "0", 'A'},
    {90306, 90306, "Systemlohnart - Pauschale KiSt rk AG", "", "", 0, 47, "0", 'A'},
    {90307, 90307, "Systemlohnart - Pausch.KiSt AG", "", "", 0, 0, "0", 'A'},
    {90308, 90308, "Systemlohnart - Pauschsteuer 2% AN", "", "", 0, 0, "0", 'A'},
    {90330, 90330, "Systemlohnart - Pauschale LSt. 30% nach Parag.37b EStG", "", "", 0, 44, "0", 'A'},
    {90400, 90401, "Systemlohnart - Pauschale Arbeitskammer AN", "", "", 0, 0, "0", 'A'},
    {90402, 90402, "Systemlohnart - Pauschale Arbeitskammer AG", "", "", 0, 0, "0", 'A'},
    {90404, 90404, "Systemlohnart - Pauschale Arbeitskammer AG", "", "", 0, 0, "0", 'A'},
    {90500, 90500, "Systemlohnart - Gesamt Arbeitgeberanteil Steuern", "", "", 0, 0, "0", 'A'},
    {91000, 91000, "Systemlohnart - KV Beitragspflichtig AN", "", "", 0, 0, "0", 'A'},
    {91002, 91002, "Systemlohnart - KV Beitragspflichtig AG", "", "", 0, 0, "0", 'A'},
    {91004, 91004, "Systemlohnart - PV Beitragspflichtig AN", "", "", 0, 0, "0", 'A'},
    {91006, 91006, "Systemlohnart - PV Beitragspflichtig AG", "", "", 0, 0, "0", 'A'},
    {91008, 91008, "Systemlohnart - AV Beitragspflichtig AN", "", "", 0, 0, "0", 'A'},
    {91010, 91010, "Systemlohnart - AV Beitragspflichtig AG", "", "", 0, 0, "0", 'A'},
    {91012, 91012, "Systemlohnart - RV Beitragspflichtig AN", "", "", 0, 0, "0", 'A'},
    {91014, 91014, "Systemlohnart - RV Beitragspflichtig AG", "", "", 0, 0, "0", 'A'},
    {91016, 91016, "Systemlohnart - RV BV Beitragspflichtig AN", "", "", 0, 0, "0", 'A'},
    {91018, 91018, "Systemlohnart - RV BV Beitragspflichtig AG", "", "", 0, 0, "0", 'A'},
    {91020, 91020, "Systemlohnart - Umlagepflichtig Brutto", "", "", 0, 0, "0", 'A'},
    {91022, 91022, "Systemlohnart - Insgeld-Umlage pflichtig", "", "", 0, 0, "0", 'A'},
    {92000, 92000, "Systemlohnart - KV AN", "", "", 0, 0, "25", 'A'},
    {92001, 92001, "Systemlohnart - KV AN aus Märzklausel", "", "", 0, 0, "0", 'A'},
    {92002, 92002, "Systemlohnart - KV AG", "", "", 0, 0, "0", 'A'},
    {92003, 92003, "Systemlohnart - KV AG aus Märzklausel", "", "", 0, 0, "0", 'A'},
    {92004, 92004, "Systemlohnart - PV AN", "", "", 0, 0, "26", 'A'},
    {92005, 92005, "Systemlohnart - PV AN aus Märzklausel", "", "", 0, 0, "0", 'A'},
    {92006, 92006, "Systemlohnart - PV AG", "", "", 0, 0, "0", 'A'},
    {92007, 92007, "Systemlohnart - PV AG aus Märzklausel", "", "", 0, 0, "0", 'A'},
    {92008, 92008, "Systemlohnart - AV AN", "", "", 0, 0, "0", 'A'},
    {92009, 92009, "Systemlohnart - AV AN aus Märzklausel", "", "", 0, 0, "0", 'A'},
    {92010, 92010, "Systemlohnart - AV AG", "", "", 0, 0, "0", 'A'},
    {92011, 92011, "Systemlohnart - AV AG aus Märzklausel", "", "", 0, 0, "0", 'A'},
    {92012, 92012, "Systemlohnart - RV AN", "", "", 0, 0, "23a", 'A'},
    {92013, 92013, "Systemlohnart - RV AN aus Märzklausel", "", "", 0, 0, "0", 'A'},
    {92014, 92014, "Systemlohnart - RV AG", "", "", 0, 0, "22a", 'A'},
    {92015, 92015, "Systemlohnart - RV AG aus Märzklausel", "", "", 0, 0, "0", 'A'},
    {92016, 92016, "Systemlohnart - RV BV Beitrag AN", "", "", 0, 0, "23b", 'A'},
    {92018, 92018, "Systemlohnart - RV BV Beitrag AG", "", "", 0, 0, "22b", 'A'},
    {92020, 92020, "Systemlohnart - U1", "", "", 0, 0, "0", 'A'},
    {92022, 92022, "Systemlohnart - U2", "", "", 0, 0, "0", 'A'},
    {92024, 92024, "Systemlohnart - Insgeld-Umlage", "", "", 0, 0, "0", 'A'},
    {92030, 92030, "Systemlohnart - Anteil KV aus Einmalzahlung", "", "", 0, 0, "0", 'A'},
    {92032, 92032, "Systemlohnart - Anteil PV aus Einmalzahlung", "", "", 0, 0, "0", 'A'},
    {92034, 92034, "Systemlohnart - Anteil AV aus Einmalzahlung", "", "", 0, 0, "0", 'A'},
    {92036, 92036, "Systemlohnart - Anteil RV aus Einmalzahlung", "", "", 0, 0, "0", 'A'},
    {92038, 92038, "Systemlohnart - Anteil AG-RV aus KUG", "", "", 0, 0, "0", 'A'},
    {92051, 92051, "Systemlohnart - enthaltener KV Zuschlag", "", "", 0, 0, "0", 'A'},
    {92052, 92052, "Systemlohnart - enthaltener KV Zu. MRZ Kl.", "", "", 0, 0, "0", 'A'},
    {92061, 92061, "Systemlohnart - Krankenversicherung ZBP", "", "", 0, 0, "25", 'A'},
    {92062, 92062, "Systemlohnart-Krankenversicherung ZBP MRZ Klausel", "", "", 0, 0, "0", 'A'},
    {92063, 92063, "Systemlohnart - Anteil ZBP aus Einmalzahlung", "", "", 0, 0, "0", 'A'},
    {92064, 92064, "Systemlohnart - KV ZBP AG", "", "", 0, 0, "0", 'A'},
    {92071, 92071, "Systemlohnart - KV AG ZBP", "01.01.2019", "", 0, 0, "0", 'A'},
    {92072, 92072, "Systemlohnart - KV AG ZBP aus Märzkl.", "01.01.2019", "", 0, 0, "0", 'A'},
    {92073, 92073, "Systemlohnart - KV AG ZBP aus Einmalz.", "01.01.2019", "", 0, 0, "0", 'A'},
    {92400, 92400, "Systemlohnart - Winterbeschäftigungsumlage AN", "", "", 0, 0, "0", 'A'},
    {92402, 92402, "Systemlohnart - Winterbeschäftigungsumlage AG", "", "", 0, 0, "0", 'A'},
    {92404, 92404, "Systemlohnart - Winterbeschäftigungsumlage AG Ges.", "", "", 0, 0, "0", 'A'},
    {92500, 92500, "Systemlohnart - Gesamt Arbeitgeberanteil SV", "", "", 0, 0, "0", 'A'},
    {92600, 92600, "Systemlohnart - Netto", "", "", 0, 0, "0", 'A'},
    {92609, 92609, "Systemlohnart - Lohnpfändung", "", "", 2, 0, "0", 'A'},
    {99500, 99500, "Systemlohnart - Auszahlung", "", "", 0, 0, "0", 'A'},
    {93050, 93050, "Freiwillige KV Arbeitnehmeranteil", "", "", 2, 0, "28", 'A'},
    {93051, 93051, "St.frei AG Zuschuss zur gesetzl. KV", "", "", 1, 0, "24b", 'A'},
    {93052, 93052, "St.frei AG Zuschuss zur privaten KV", "", "", 1, 0, "24c", 'A'},
    {93053, 93053, "Freiwillige KV AN ZBF", "", "", 2, 0, "28", 'A'},
    {93054, 93054, "Freiwillige PV Arbeitnehmeranteil", "", "", 2, 0, "28", 'A'},
    {93055, 93055, "St.frei AG Zuschuss zur gesetzl. PV", "", "", 1, 0, "24c", 'A'},
    {93056, 93056, "St.frei AG Zuschuss zur privaten PV", "", "", 1, 0, "0", 'A'},
    {93057, 93057, "Freiwillige KV AG ZBF", "", "", 1, 0, "0", 'A'},
    {93058, 93058, "RV BV Arbeitgeberzuschuß", "", "", 1, 0, "22b", 'A'},
    {93060, 93060, "nachgewiesene Beträge zur Priv.Krank.Vers.", "", "", 0, 0, "0", 'A'},
    {93061, 93061, "St.frei AG Zuschuss zur fw KV Selbstzahler", "", "", 1, 0, "24a", 'A'},
    {93063, 93063, "St.frei AG Zuschuss zur fw PV Selbstzahler", "", "", 1, 0, "24c", 'A'},
    {93100, 93100, "Steuerfreie AG Leist., die auf Entfernungsp. anzurechnen", "", "", 1, 0, "17", 'A'},
    {93101, 93101, "Steuerfreie AG Leistungen bei Auswärtstätigkeit", "", "", 1, 0, "20", 'A'},
    {93102, 93102, "Steuerfreie AG Leistungen bei doppeltem Haushalt", "", "", 1, 0, "21", 'A'},
    {93103, 93103, "St. frei. Doppelbesteuerungsabk.", "", "", 1, 0, "16a", 'A'},
    {93104, 93104, "St. frei Auslandtät.Erlass.", "", "", 1, 0, "16b", 'A'},
    {93106, 93106, "St. frei Aufstockungsbetrag", "", "", 1, 0, "15", 'A'},
    {93107, 93107, "Steuerfreie AG Leist Fahrten Wohnung u. erster Tätigkeitsst", "01.01.2019", "", 1, 0, "17", 'A'},
    {94000, 94000, "Kindergeld", "", "", 1, 43, "33", 'A'},
    {94005, 94005, "BAV-Foerderbetrag", "", "", 1, 45, "0", 'A'},
    {95000, 95020, "Nettobezüge", "", "", 1, 0, "0", 'A'},
    {95030, 95030, "Kurzarbeitergeld", "", "", 1, 0, "0", 'A'},
    {95050, 95050, "Steuerfreie Zeitzuschläge aus Zeiterfassung", "", "", 1, 0, "0", 'A'},
    {96000, 96010, "Vorschuss Abschlagszahlung", "", "", 2, 0, "0", 'A'},
    {99000, 99010, "Nettoabzüge", "", "", 2, 0, "0", 'A'},
    {99400, 99403, "VWL Gesamtanteil", "", "", 2, 0, "0", 'A'},
    {99405, 99405, "Riester Rente", "", "", 2, 0, "0", 'A'},
    {99406, 99406, "Nettoabzug", "", "", 2, 0, "0", 'A'},
    {99500, 99500, "Auszahlung", "", "", 0, 0, "0", 'A'},
};

// Columns 8 to 35 that hold "ja" in each pattern: 8 pay, 9 taxable pay, 12 to
// 18 the benefits taxed at a flat 25 % (meals in and outside the business,
// company events, recreation aid, travel meals, computer use, charging an
// electric car), 19 the flat 15 % on travel allowances, 20 company pension,
// 25 the flat 25 %, 27 mini-job pay, 30 the flat 30 %, 35 pay for several years.
constexpr std::uint64_t Spalten(std::initializer_list<int> spalten) {
    std::uint64_t m = 0;
    for (int s : spalten) m |= std::uint64_t(1) << s;
    return m;
}

std::uint64_t JaSpalten(char muster) {
    switch (muster) {
        case 'B': return Spalten({8, 9});
        case 'C': return Spalten({8, 27});
        case 'D': return Spalten({8, 9, 35});
        case 'E': return Spalten({8, 12});
        case 'F': return Spalten({8, 13});
        case 'G': return Spalten({8, 14});
        case 'H': return Spalten({8, 15});
        case 'I': return Spalten({8, 16});
        case 'J': return Spalten({8, 17});
        case 'K': return Spalten({8, 18});
        case 'L': return Spalten({8, 20});
        case 'M': return Spalten({20});
        case 'N': return Spalten({8});
        case 'O': return Spalten({8, 19});
        case 'P': return Spalten({8, 25});
        case 'Q': return Spalten({8, 30});
        case 'R': return Spalten({27});
        default: return 0;
    }
}

// Progress points of the step: before the first line of these entries (1-based).
struct Marke {
    int eintrag, position;
};
constexpr Marke kMarken[] = {{18, 2},  {50, 4},   {58, 5},   {62, 6},   {75, 8},   {76, 8},
                             {90, 10}, {100, 12}, {111, 20}, {132, 25}, {188, 30}, {199, 33},
                             {214, 38}, {245, 45}, {270, 56}, {283, 66}, {287, 87}};

}  // namespace

int LohnartenstammEintraege() { return int(std::size(kTabelle)); }

QByteArray Lohnartenstammdaten(const std::function<void(int)>& fortschritt) {
    QString text;
    text.reserve(3'800'000);
    int nr = 0;
    for (const Eintrag& e : kTabelle) {
        ++nr;
        if (fortschritt)
            for (const Marke& m : kMarken)
                if (m.eintrag == nr) fortschritt(m.position);
        QString kopf = QStringLiteral(";%1;%2;%3;%4;%5;%6;")
                           .arg(QString::fromLatin1(*e.gueltigAb ? e.gueltigAb : "01.01.2010"),
                                QString::fromLatin1(*e.gueltigBis ? e.gueltigBis : "00.00.0000"),
                                QString::fromUtf8(e.name), QString::number(e.nettoArt), QString::number(e.kennzahl),
                                QString::fromLatin1(e.zeile));
        QString merkmale;
        const std::uint64_t ja = JaSpalten(e.muster);
        for (int spalte = 8; spalte <= 35; ++spalte)
            merkmale += (ja >> spalte) & 1 ? QStringLiteral("ja;") : QStringLiteral("nein;");
        for (int n = e.von; n <= e.bis; ++n) {
            text += QString::number(n);
            text += kopf;
            text += merkmale;
            text += QStringLiteral("\r\n");
        }
    }
    return core::Windows1252(text);
}

}  // namespace audit
