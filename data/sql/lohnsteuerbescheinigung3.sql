-- Whether the certificate row just made has figures: one row when any amount line is set.
SELECT Personal_Nr
  FROM datei_lohnsteuerbescheinigung
 WHERE COALESCE(Personal_Nr, 0) <> 0
   AND (COALESCE(Zeile3, 0) <> 0 OR COALESCE(Zeile4, 0) <> 0 OR COALESCE(Zeile15, 0) <> 0 OR COALESCE(Zeile33, 0) <> 0)
