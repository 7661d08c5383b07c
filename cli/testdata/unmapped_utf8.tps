Status=TAGArtist+" ♫"
Status2="Café – "+TAGTitle+" 🎵"
Tray="Кино"
