-- The project evaluation: the entries of a project of the company whose start lies in the range, by employee and start.
SELECT z.ProjektID, z.Personal_Nr, p.Vorname, p.Nachname, z.Tag, z.Fehlzeittyp AS FehlzeitTyp, z.AnfangZeit,
       z.EndeZeit, z.Arbeitszeit
FROM zeiten z
LEFT JOIN datei_personal p ON p.Mandanten_Nr = z.Mandanten_Nr AND p.Personal_Nr = z.Personal_Nr
WHERE z.Mandanten_Nr = CAST(:ParameterMandant AS INTEGER) AND z.ProjektID = :ParameterProjektID
  AND z.UnixAnfangZeit >= CAST(:ParameterAnfangZeit AS INTEGER) AND z.UnixAnfangZeit < CAST(:ParameterEndeZeit AS INTEGER)
ORDER BY z.Personal_Nr, z.UnixAnfangZeit
