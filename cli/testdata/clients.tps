Status=TAGTitle
Status2=TAGComment
Tray=TAGArtist+"\n"+TAGAlbum
