-- The e-mail addresses of a company's employees that have one, each once,
-- in the order of the personnel numbers; the first is the recipient.
SELECT email
  FROM datei_personal_datum
 WHERE Mandanten_Nr = :ParameterMandant
   AND TRIM(COALESCE(email, '')) <> ''
 GROUP BY TRIM(email)
 ORDER BY MIN(CAST(Personal_Nr AS INTEGER))
