@ECHO OFF
PROMPT $P$G
ECHO.
ECHO Welcome to the DOS system tools, on FreeDOS in your browser.
ECHO Try SYSREPRT (a key at each pause), SYSREPRT /?, COMSWAP and COMRESTR;
ECHO README.TXT, linked on this page, tells more.
ECHO.
