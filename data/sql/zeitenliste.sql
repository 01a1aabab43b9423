-- The time list of an employee for a month: the recorded entries whose start lies in the range, by start.
SELECT z.Tag, z.Fehlzeittyp AS FehlzeitTyp, z.ProjektID, z.AnfangZeit, z.EndeZeit, z.Arbeitszeit, z.AnfangNachricht,
       z.EndeNachricht, p.Vorname, p.Nachname, z.Personal_Nr
FROM zeiten z
LEFT JOIN datei_personal p ON p.Mandanten_Nr = z.Mandanten_Nr AND p.Personal_Nr = z.Personal_Nr
WHERE z.Mandanten_Nr = :ParameterMandant AND z.Personal_Nr = :ParameterPersonal
  AND z.UnixAnfangZeit >= :ParameterAnfangZeit AND z.UnixAnfangZeit < :ParameterEndeZeit
ORDER BY z.UnixAnfangZeit
