// Status comes from a name no statement gives
Status=x

Status2=1/0
// the bracket is never closed
Tray=(1
sin=2
