Status=TAGArtist+" Ц "+TAGTitle
Status2="»грает"
Tray="ёг"
