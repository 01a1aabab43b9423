-- The employees of a company with payrolls, one row per validity key that a
-- payroll was made with; the positions query narrows them to the month.
SELECT DISTINCT a.AbrechnungsKey, a.Personal_Nr
  FROM datei_abrechnung a
 WHERE a.Mandanten_Nr = :ParameterMandant
   AND a.AbrechnungsKey IS NOT NULL
 ORDER BY a.Personal_Nr, a.AbrechnungsKey
