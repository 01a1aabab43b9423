-- A company of the ELStAM module, never the placeholder row.
DELETE FROM Elstam_Mandant
 WHERE Mandanten_Nr = :ParamMandantenNr AND Steuernummer = :ParamSteuernummer
   AND coalesce(MandantenName, '') NOT LIKE '%Neue, noch nicht%'
