-- Letter M of the annual certificate: the employee's payrolls of the year for which the calculation noted it.
SELECT a.Abrechnungs_Nr
  FROM datei_abrechnung a
 WHERE a.Mandanten_Nr = :ParameterMandantenNummer
   AND a.Personal_Nr = :ParameterPersonalNummer
   AND a.Abrechnungs_Jahr = :ParameterJahr
   AND instr(COALESCE(a.Grossbuchstaben, ''), 'M') > 0
   AND COALESCE(a.AbTyp, '') NOT IN ('Storno', 'alt')
