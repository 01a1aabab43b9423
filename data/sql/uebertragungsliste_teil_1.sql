-- The data-transmission list, part 1: the logbook entries of one employee in a year, in the order
-- they were written. The logbook keeps every column as text.
SELECT e.Mandanten_Nr, e.Personal_Nr, e.Monat, e.Jahr, e.Datum, e.Was_A, e.Was_B, e.Status, e.ZumDatum,
       e.Krankenkassen_Nr
  FROM Datei_Ereigniss e
 WHERE e.Mandanten_Nr = :ParameterMandant
   AND e.Personal_Nr = :ParameterPersonal
   AND e.Jahr = :ParameterJahr
 ORDER BY CAST(e.Monat AS INTEGER), e.rowid
