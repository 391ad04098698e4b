#pragma once

// windows.h defines the comm API's constants as macros; comm_port.h declares the same names,
// with the same values, as constants of the component's own. windows.h is taken in first,
// once, so that no later inclusion brings the macros back.
#include <windows.h>

#undef ONESTOPBIT
#undef ONE5STOPBITS
#undef TWOSTOPBITS
#undef NOPARITY
#undef ODDPARITY
#undef EVENPARITY
#undef MARKPARITY
#undef SPACEPARITY
#undef EV_RXCHAR
#undef EV_RXFLAG
#undef EV_TXEMPTY
#undef EV_CTS
#undef EV_DSR
#undef EV_RLSD
#undef EV_BREAK
#undef EV_ERR
#undef EV_RING
#undef PURGE_TXABORT
#undef PURGE_RXABORT
#undef PURGE_TXCLEAR
#undef PURGE_RXCLEAR
#undef SETRTS
#undef CLRRTS
#undef SETDTR
#undef CLRDTR
