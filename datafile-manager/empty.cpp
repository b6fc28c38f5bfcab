// Keeps the library non-empty while its directory fills up.
