Status=TAGArtist+" – "+TAGTitle
Status2="Сейчас играет: "+TAGTitle
Tray="Ёлка"
