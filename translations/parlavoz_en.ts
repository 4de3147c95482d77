<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="es_ES">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Texto</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Acerca de Parlavoz</source>
        <translation>About Parlavoz</translation>
    </message>
    <message>
        <source>&amp;Cerrar</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Copyright © 2026 los autores de Parlavoz</source>
        <translation>Copyright © 2026 the Parlavoz authors</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Uso: parlavoz [LIBRO]
Reproduce libros hablados DAISY 2.02 y DAISY 3.
</source>
        <translation>Usage: parlavoz [BOOK]
Plays DAISY 2.02 and DAISY 3 talking books.
</translation>
    </message>
    <message>
        <source>LIBRO es la carpeta de un libro o de una biblioteca, su NCC.HTML, el
.opf o el .ncx de un libro DAISY 3, o un libro comprimido en .zip.
Sin LIBRO, abre el libro de un soporte montado o, si no hay ninguno,
el último libro que se abrió, donde se dejó.
</source>
        <translation>BOOK is the folder of a book or of a library, its NCC.HTML, the .opf
or the .ncx of a DAISY 3 book, or a book zipped into a .zip file.
Without BOOK, it opens the book on a mounted medium or, if there is
none, the book opened last, where it was left.
</translation>
    </message>
    <message>
        <source>Opciones:
  -h, --help     muestra esta ayuda y termina
      --version  muestra la versión y termina
      --         lo que sigue es el LIBRO, aunque empiece por «-»
Y las opciones propias de Qt, como -platform NOMBRE.
</source>
        <translation>Options:
  -h, --help     show this help and exit
      --version  show the version and exit
      --         what follows is the BOOK, even if it begins with &quot;-&quot;
And Qt's own options, such as -platform NAME.
</translation>
    </message>
    <message>
        <source>parlavoz: opción desconocida «%1»
</source>
        <translation>parlavoz: unknown option &quot;%1&quot;
</translation>
    </message>
    <message>
        <source>parlavoz: se abre un solo libro; sobra «%1»
</source>
        <translation>parlavoz: one book is opened at a time; &quot;%1&quot; is one too many
</translation>
    </message>
    <message>
        <source>Pruebe «parlavoz --help» para ver las opciones.
</source>
        <translation>Try &quot;parlavoz --help&quot; for the options.
</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Pausa</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Reproducir</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Detener</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Retroceder párrafo</source>
        <translation>Previous paragraph</translation>
    </message>
    <message>
        <source>Avanzar párrafo</source>
        <translation>Next paragraph</translation>
    </message>
    <message>
        <source>Marcador anterior</source>
        <translation>Previous bookmark</translation>
    </message>
    <message>
        <source>Definir marcador</source>
        <translation>Set bookmark</translation>
    </message>
    <message>
        <source>Marcador siguiente</source>
        <translation>Next bookmark</translation>
    </message>
    <message>
        <source>Volumen predeterminado</source>
        <translation>Default volume</translation>
    </message>
    <message>
        <source>Velocidad predeterminada</source>
        <translation>Default speed</translation>
    </message>
    <message>
        <source>&amp;Volumen:</source>
        <translation>&amp;Volume:</translation>
    </message>
    <message>
        <source>Volumen</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>V&amp;elocidad:</source>
        <translation>Sp&amp;eed:</translation>
    </message>
    <message>
        <source>Velocidad</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>&amp;Título:</source>
        <translation>&amp;Title:</translation>
    </message>
    <message>
        <source>Título</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>&amp;Párrafo:</source>
        <translation>P&amp;aragraph:</translation>
    </message>
    <message>
        <source>Párrafo</source>
        <translation>Paragraph</translation>
    </message>
    <message>
        <source>Ma&amp;rcador:</source>
        <translation>Boo&amp;kmark:</translation>
    </message>
    <message>
        <source>Marcador</source>
        <translation>Bookmark</translation>
    </message>
    <message>
        <source>Pá&amp;gina:</source>
        <translation>Pa&amp;ge:</translation>
    </message>
    <message>
        <source>Página</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>T&amp;iempo:</source>
        <translation>Ti&amp;me:</translation>
    </message>
    <message>
        <source>Tiempo</source>
        <translation>Time</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source> (no se encuentra)</source>
        <translation> (not found)</translation>
    </message>
    <message>
        <source>A&amp;brir	Ctrl+A</source>
        <translation>&amp;Open	Ctrl+A</translation>
    </message>
    <message>
        <source>&amp;Salir	Alt+F4</source>
        <translation>E&amp;xit	Alt+F4</translation>
    </message>
    <message>
        <source>&amp;Reproducir / Pausa	Ctrl+P</source>
        <translation>&amp;Play / Pause	Ctrl+P</translation>
    </message>
    <message>
        <source>&amp;Detener	Ctrl+S</source>
        <translation>&amp;Stop	Ctrl+S</translation>
    </message>
    <message>
        <source>Párrafo siguie&amp;nte	P</source>
        <translation>&amp;Next paragraph	P</translation>
    </message>
    <message>
        <source>Párrafo an&amp;terior	Mayúscula+P</source>
        <translation>P&amp;revious paragraph	Shift+P</translation>
    </message>
    <message>
        <source>¿&amp;Dónde estoy?	Ctrl+D</source>
        <translation>&amp;Where am I?	Ctrl+D</translation>
    </message>
    <message>
        <source>&amp;Subir volumen	F10</source>
        <translation>Volume &amp;up	F10</translation>
    </message>
    <message>
        <source>&amp;Bajar volumen	F9</source>
        <translation>Volume &amp;down	F9</translation>
    </message>
    <message>
        <source>Volumen &amp;predeterminado	Ctrl+F9</source>
        <translation>De&amp;fault volume	Ctrl+F9</translation>
    </message>
    <message>
        <source>&amp;Subir velocidad	F12</source>
        <translation>Speed &amp;up	F12</translation>
    </message>
    <message>
        <source>&amp;Bajar velocidad	F11</source>
        <translation>Speed &amp;down	F11</translation>
    </message>
    <message>
        <source>Velocidad &amp;predeterminada	Ctrl+F12</source>
        <translation>De&amp;fault speed	Ctrl+F12</translation>
    </message>
    <message>
        <source>&amp;Definir marcador	Ctrl+M</source>
        <translation>&amp;Set bookmark	Ctrl+M</translation>
    </message>
    <message>
        <source>Mar&amp;cador siguiente	M</source>
        <translation>&amp;Next bookmark	M</translation>
    </message>
    <message>
        <source>Marcad&amp;or anterior	Mayúscula+M</source>
        <translation>&amp;Previous bookmark	Shift+M</translation>
    </message>
    <message>
        <source>&amp;Eliminar marcador	Ctrl+Mayúscula+M</source>
        <translation>&amp;Delete bookmark	Ctrl+Shift+M</translation>
    </message>
    <message>
        <source>E&amp;liminar todos los marcadores	Ctrl+Alt+Mayúscula+M</source>
        <translation>Delete &amp;all bookmarks	Ctrl+Alt+Shift+M</translation>
    </message>
    <message>
        <source>&amp;Título siguiente	H</source>
        <translation>Next &amp;heading	H</translation>
    </message>
    <message>
        <source>Título &amp;anterior	Mayúscula+H</source>
        <translation>Previous h&amp;eading	Shift+H</translation>
    </message>
    <message>
        <source>&amp;Nivel de navegación	L</source>
        <translation>Navigation &amp;level	L</translation>
    </message>
    <message>
        <source>Pá&amp;gina siguiente	Ctrl+AvPág</source>
        <translation>&amp;Next page	Ctrl+PgDown</translation>
    </message>
    <message>
        <source>Página ante&amp;rior	Ctrl+RePág</source>
        <translation>P&amp;revious page	Ctrl+PgUp</translation>
    </message>
    <message>
        <source>&amp;Ir a la página…	Ctrl+G</source>
        <translation>&amp;Go to page…	Ctrl+G</translation>
    </message>
    <message>
        <source>A&amp;vanzar 10 segundos	Ctrl+Derecha</source>
        <translation>&amp;Forward 10 seconds	Ctrl+Right</translation>
    </message>
    <message>
        <source>R&amp;etroceder 10 segundos	Ctrl+Izquierda</source>
        <translation>&amp;Back 10 seconds	Ctrl+Left</translation>
    </message>
    <message>
        <source>Avanzar 1 &amp;minuto	Ctrl+Mayúscula+Derecha</source>
        <translation>Forward 1 &amp;minute	Ctrl+Shift+Right</translation>
    </message>
    <message>
        <source>Retroceder 1 min&amp;uto	Ctrl+Mayúscula+Izquierda</source>
        <translation>Back 1 min&amp;ute	Ctrl+Shift+Left</translation>
    </message>
    <message>
        <source>Ir al tiem&amp;po…	Ctrl+T</source>
        <translation>Go to &amp;time…	Ctrl+T</translation>
    </message>
    <message>
        <source>Temporizador &amp;de apagado…	Ctrl+Mayúscula+T</source>
        <translation>&amp;Sleep timer…	Ctrl+Shift+T</translation>
    </message>
    <message>
        <source>&amp;Acerca de Parlavoz</source>
        <translation>&amp;About Parlavoz</translation>
    </message>
    <message>
        <source>(vacía)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>&amp;Borrar la lista</source>
        <translation>&amp;Clear the list</translation>
    </message>
    <message>
        <source>&amp;Archivo</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Libros &amp;recientes</source>
        <translation>&amp;Recent books</translation>
    </message>
    <message>
        <source>Repr&amp;oducir</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>Volu&amp;men</source>
        <translation>&amp;Volume</translation>
    </message>
    <message>
        <source>Ve&amp;locidad</source>
        <translation>Spee&amp;d</translation>
    </message>
    <message>
        <source>Vo&amp;z</source>
        <translation>V&amp;oice</translation>
    </message>
    <message>
        <source>Decir los números de &amp;página</source>
        <translation>Say page n&amp;umbers</translation>
    </message>
    <message>
        <source>(ninguna voz)</source>
        <translation>(no voice)</translation>
    </message>
    <message>
        <source>&amp;Marcadores</source>
        <translation>&amp;Bookmarks</translation>
    </message>
    <message>
        <source>&amp;Navegar</source>
        <translation>&amp;Navigate</translation>
    </message>
    <message>
        <source>Ay&amp;uda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Sencillo</source>
        <translation>&amp;Single</translation>
    </message>
    <message>
        <source>&amp;1,5 líneas</source>
        <translation>&amp;1.5 lines</translation>
    </message>
    <message>
        <source>&amp;Doble</source>
        <translation>&amp;Double</translation>
    </message>
    <message>
        <source>Los &amp;del escritorio</source>
        <translation>The &amp;desktop's</translation>
    </message>
    <message>
        <source>&amp;Negro sobre blanco</source>
        <translation>&amp;Black on white</translation>
    </message>
    <message>
        <source>&amp;Blanco sobre negro</source>
        <translation>&amp;White on black</translation>
    </message>
    <message>
        <source>&amp;Amarillo sobre negro</source>
        <translation>&amp;Yellow on black</translation>
    </message>
    <message>
        <source>Negro sobre a&amp;marillo</source>
        <translation>Black on y&amp;ellow</translation>
    </message>
    <message>
        <source>&amp;Mostrar el texto	F8</source>
        <translation>&amp;Show the text	F8</translation>
    </message>
    <message>
        <source>&amp;Buscar en el texto…	Ctrl+F</source>
        <translation>&amp;Find in the text…	Ctrl+F</translation>
    </message>
    <message>
        <source>Buscar &amp;siguiente	F3</source>
        <translation>Find &amp;next	F3</translation>
    </message>
    <message>
        <source>Buscar &amp;anterior	Mayúscula+F3</source>
        <translation>Find &amp;previous	Shift+F3</translation>
    </message>
    <message>
        <source>&amp;Copiar	Ctrl+C</source>
        <translation>&amp;Copy	Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Aumentar el texto	Ctrl++</source>
        <translation>&amp;Larger text	Ctrl++</translation>
    </message>
    <message>
        <source>&amp;Reducir el texto	Ctrl+-</source>
        <translation>S&amp;maller text	Ctrl+-</translation>
    </message>
    <message>
        <source>Tamaño &amp;normal	Ctrl+0</source>
        <translation>N&amp;ormal size	Ctrl+0</translation>
    </message>
    <message>
        <source>&amp;Tipo de letra…</source>
        <translation>&amp;Font…</translation>
    </message>
    <message>
        <source>&amp;Texto</source>
        <translation>&amp;Text</translation>
    </message>
    <message>
        <source>&amp;Interlineado</source>
        <translation>Line &amp;spacing</translation>
    </message>
    <message>
        <source>C&amp;olores</source>
        <translation>Co&amp;lours</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Sí</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>¿Borrar la lista de libros recientes? Cada libro conserva su posición y sus marcadores.</source>
        <translation>Clear the list of recent books? Each book keeps its place and its bookmarks.</translation>
    </message>
</context>
<context>
    <name>Spoken</name>
    <message>
        <source>Reproduciendo</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>No hay ningún libro abierto</source>
        <translation>No book is open</translation>
    </message>
    <message>
        <source>Marcador borrado. %1</source>
        <translation>Bookmark deleted. %1</translation>
    </message>
    <message>
        <source>Marcadores borrados</source>
        <translation>Bookmarks deleted</translation>
    </message>
    <message>
        <source>Contraído</source>
        <translation>Collapsed</translation>
    </message>
    <message>
        <source>Expandido, 1 subtítulo</source>
        <translation>Expanded, 1 subheading</translation>
    </message>
    <message>
        <source>Expandido, %1 subtítulos</source>
        <translation>Expanded, %1 subheadings</translation>
    </message>
    <message>
        <source>Se salta el título %1: falta su sonido</source>
        <translation>Skipping the heading %1: its sound is missing</translation>
    </message>
    <message>
        <source>Primera página</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>El libro no tiene páginas</source>
        <translation>The book has no pages</translation>
    </message>
    <message>
        <source>Principio del libro</source>
        <translation>Start of the book</translation>
    </message>
    <message>
        <source>El tiempo del libro aún se está calculando</source>
        <translation>The book's time is still being worked out</translation>
    </message>
    <message>
        <source>Tiempo no válido</source>
        <translation>Not a valid time</translation>
    </message>
    <message>
        <source>Temporizador de apagado: al final de este título</source>
        <translation>Sleep timer: at the end of this heading</translation>
    </message>
    <message>
        <source>Temporizador de apagado desactivado</source>
        <translation>Sleep timer off</translation>
    </message>
    <message>
        <source>Falta un minuto para el apagado</source>
        <translation>One minute until the sleep timer stops</translation>
    </message>
    <message>
        <source>Lectura en pausa por el temporizador</source>
        <translation>Reading paused by the sleep timer</translation>
    </message>
    <message>
        <source>Ir a la página</source>
        <translation>Go to page</translation>
    </message>
    <message>
        <source>&amp;Página (número o texto):</source>
        <translation>&amp;Page (number or text):</translation>
    </message>
    <message>
        <source>Ir al tiempo</source>
        <translation>Go to time</translation>
    </message>
    <message>
        <source>&amp;Tiempo (h:mm:ss):</source>
        <translation>&amp;Time (h:mm:ss):</translation>
    </message>
    <message>
        <source>Temporizador de apagado</source>
        <translation>Sleep timer</translation>
    </message>
    <message>
        <source>&amp;Detener la lectura:</source>
        <translation>&amp;Stop the reading:</translation>
    </message>
    <message>
        <source>Al final de este título</source>
        <translation>At the end of this heading</translation>
    </message>
    <message>
        <source>Desactivado</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Primer párrafo</source>
        <translation>First paragraph</translation>
    </message>
    <message>
        <source>Último párrafo</source>
        <translation>Last paragraph</translation>
    </message>
    <message>
        <source>Detenido</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Pausa</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>No hay salida de sonido</source>
        <translation>No sound output</translation>
    </message>
    <message>
        <source>Fin del libro</source>
        <translation>End of the book</translation>
    </message>
    <message>
        <source>%1, nivel %2</source>
        <translation>%1, level %2</translation>
    </message>
    <message>
        <source>%1, de %2</source>
        <translation>%1, by %2</translation>
    </message>
    <message>
        <source>%1, párrafo %2 de %3</source>
        <translation>%1, paragraph %2 of %3</translation>
    </message>
    <message>
        <source>Párrafo %1 de %2</source>
        <translation>Paragraph %1 of %2</translation>
    </message>
    <message>
        <source>Marcador %1 de %2</source>
        <translation>Bookmark %1 of %2</translation>
    </message>
    <message>
        <source>Sin marcadores</source>
        <translation>No bookmarks</translation>
    </message>
    <message>
        <source>1 marcador</source>
        <translation>1 bookmark</translation>
    </message>
    <message>
        <source>%1 marcadores</source>
        <translation>%1 bookmarks</translation>
    </message>
    <message>
        <source>Todos los niveles</source>
        <translation>All levels</translation>
    </message>
    <message>
        <source>Nivel %1</source>
        <translation>Level %1</translation>
    </message>
    <message>
        <source>Último título</source>
        <translation>Last heading</translation>
    </message>
    <message>
        <source>Primer título</source>
        <translation>First heading</translation>
    </message>
    <message>
        <source>Último título de nivel %1</source>
        <translation>Last heading of level %1</translation>
    </message>
    <message>
        <source>Primer título de nivel %1</source>
        <translation>First heading of level %1</translation>
    </message>
    <message>
        <source>Volumen máximo</source>
        <translation>Full volume</translation>
    </message>
    <message>
        <source>Volumen −%1 dB</source>
        <translation>Volume −%1 dB</translation>
    </message>
    <message>
        <source>Volumen −%1,%2 dB</source>
        <translation>Volume −%1.%2 dB</translation>
    </message>
    <message>
        <source>Velocidad normal</source>
        <translation>Normal speed</translation>
    </message>
    <message>
        <source>Velocidad %1 %</source>
        <translation>Speed %1 %</translation>
    </message>
    <message>
        <source>Página %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1 (%2 de %3)</source>
        <translation>%1 (%2 of %3)</translation>
    </message>
    <message>
        <source>No hay ninguna página %1</source>
        <translation>There is no page %1</translation>
    </message>
    <message>
        <source>Minuto %1 de %2</source>
        <translation>Minute %1 of %2</translation>
    </message>
    <message>
        <source>%1 (aproximado)</source>
        <translation>%1 (approximate)</translation>
    </message>
    <message>
        <source>No hay voz para el idioma «%1»; se lee con la voz «%2».</source>
        <translation>No voice for the language «%1»; it is read with the voice «%2».</translation>
    </message>
    <message>
        <source>El libro dura %1</source>
        <translation>The book lasts %1</translation>
    </message>
    <message>
        <source>%1 minutos</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>Temporizador de apagado: %1 minutos</source>
        <translation>Sleep timer: %1 minutes</translation>
    </message>
    <message>
        <source>Lista de libros recientes borrada</source>
        <translation>Recent books list cleared</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>No se encuentra el libro %1: su carpeta %2 ya no está.</source>
        <translation>The book %1 cannot be found: its folder %2 is gone.</translation>
    </message>
    <message>
        <source>Abrir libro</source>
        <translation>Open book</translation>
    </message>
    <message>
        <source>Libro DAISY</source>
        <translation>DAISY book</translation>
    </message>
    <message>
        <source>Estructura libro</source>
        <translation>Book structure</translation>
    </message>
    <message>
        <source>%d de %d</source>
        <translation>%d of %d</translation>
    </message>
    <message>
        <source>Libros y bibliotecas DAISY</source>
        <translation>DAISY books and libraries</translation>
    </message>
    <message>
        <source>Biblioteca DAISY</source>
        <translation>DAISY library</translation>
    </message>
    <message>
        <source>Parlavoz reproduce libros hablados DAISY 2.02 y DAISY 3, en carpetas o en archivos ZIP. Muestra la estructura del libro, lee sus secciones párrafo a párrafo, recuerda dónde se dejó la lectura, el volumen y la velocidad de cada libro, y permite definir marcadores para volver a ellos. Se maneja por completo con el teclado.</source>
        <translation>Parlavoz plays DAISY 2.02 and DAISY 3 talking books, in folders or in zip files. It shows the structure of the book, reads its sections paragraph by paragraph, remembers where the reading was left and the volume and speed of each book, and lets you set bookmarks to come back to. It is used entirely from the keyboard.</translation>
    </message>
    <message>
        <source>El marcador se ha definido correctamente en el párrafo %u de un total de %u párrafos.</source>
        <translation>The bookmark has been set at paragraph %u of %u paragraphs.</translation>
    </message>
    <message>
        <source>No se ha podido abrir el libro.</source>
        <translation>The book could not be opened.</translation>
    </message>
    <message>
        <source>Error al intentar crear la ventana de la aplicación</source>
        <translation>Error while trying to create the application window</translation>
    </message>
    <message>
        <source>No se ha podido localizar el marcador.</source>
        <translation>The bookmark could not be found.</translation>
    </message>
    <message>
        <source>No hay marcador definido en el párrafo %u de un total de %u párrafos.
Asegúrese que se encuentra en un marcador.
Quizás le resulte mas sencillo situarse en el marcador a eliminar si hace una pausa en la reproducción, se sitúa en el marcador a eliminar y vuelve a ejecutar este comando.</source>
        <translation>There is no bookmark at paragraph %u of %u paragraphs.
Make sure that you are on a bookmark.
It may be easier to stand on the bookmark to delete if you pause the reading, go to that bookmark and run this command again.</translation>
    </message>
    <message>
        <source>¿Está seguro que desea eliminar todos los marcadores definidos para esta obra?</source>
        <translation>Are you sure you want to delete all the bookmarks set for this book?</translation>
    </message>
    <message>
        <source>%u de %u</source>
        <translation>%u of %u</translation>
    </message>
    <message>
        <source>%s (de %s)</source>
        <translation>%s, by %s</translation>
    </message>
    <message>
        <source>No se puede reproducir el sonido del libro. Compruebe que sus archivos de audio existen y que hay una salida de sonido disponible.</source>
        <translation>The sound of the book cannot be played. Check that its audio files exist and that a sound output is available.</translation>
    </message>
    <message>
        <source>No se han podido leer estos volúmenes de la biblioteca: %1</source>
        <translation>These volumes of the library could not be read: %1</translation>
    </message>
    <message>
        <source>No se ha abierto el archivo ZIP %1: descomprimido ocuparía demasiado, más de 4 GB o mucho más de lo que cabe esperar de su tamaño.</source>
        <translation>The ZIP file %1 was not opened: unpacked it would take too much room, over 4 GB or far more than its size leads one to expect.</translation>
    </message>
    <message>
        <source>No se ha podido guardar la configuración del libro (posición, marcadores, volumen o velocidad). La lectura sigue, pero no se recordará.</source>
        <translation>The settings of the book (position, bookmarks, volume or speed) could not be saved. The reading goes on, but they will not be remembered.</translation>
    </message>
    <message>
        <source>No se encuentra el último libro leído, en la carpeta %1.</source>
        <translation>The last book read, in the folder %1, cannot be found.</translation>
    </message>
    <message>
        <source>No hay ningún libro abierto. Pulse Control+A para abrir uno.</source>
        <translation>No book is open. Press Control+A to open one.</translation>
    </message>
    <message>
        <source>Este libro no tiene nada que reproducir: ninguna de sus secciones tiene sonido.</source>
        <translation>This book has nothing to play: none of its sections has sound.</translation>
    </message>
    <message>
        <source>No se puede reproducir el archivo de sonido %1 del libro. Compruebe que existe, que se puede leer y que hay una salida de sonido disponible.</source>
        <translation>The sound file %1 of the book cannot be played. Check that it exists, that it can be read and that a sound output is available.</translation>
    </message>
    <message>
        <source>Abriendo %1…</source>
        <translation>Opening %1…</translation>
    </message>
    <message>
        <source>Se ha cancelado la apertura del libro.</source>
        <translation>The opening of the book was cancelled.</translation>
    </message>
    <message>
        <source>No se ha abierto el archivo ZIP %1: no queda espacio en el disco para descomprimirlo.</source>
        <translation>The ZIP file %1 was not opened: there is no room left on the disk to unpack it.</translation>
    </message>
    <message>
        <source>Terminado.</source>
        <translation>Done.</translation>
    </message>
    <message>
        <source>Cancelando…</source>
        <translation>Cancelling…</translation>
    </message>
    <message>
        <source>No se ha podido abrir el libro: no se encuentra su archivo de navegación (.ncx).</source>
        <translation>The book could not be opened: its navigation file (.ncx) cannot be found.</translation>
    </message>
    <message>
        <source>No se puede acceder a la salida de sonido (%1). La lectura se queda donde estaba y seguirá desde ahí cuando vuelva la salida.</source>
        <translation>The sound output (%1) cannot be reached. The reading stays where it was and goes on from there when the output is back.</translation>
    </message>
</context>
<context>
    <name>StructureTree</name>
    <message>
        <source>libro</source>
        <translation>book</translation>
    </message>
    <message>
        <source>nivel %1</source>
        <translation>level %1</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>Texto del libro</source>
        <translation>Book text</translation>
    </message>
    <message>
        <source>— Página %1 —</source>
        <translation>— Page %1 —</translation>
    </message>
    <message>
        <source>imagen</source>
        <translation>image</translation>
    </message>
    <message>
        <source>No se puede mostrar el texto de este libro</source>
        <translation>This book's text cannot be shown</translation>
    </message>
    <message>
        <source>Texto mostrado cuando el libro lo tenga; este no tiene texto</source>
        <translation>Text shown when the book has one; this one has no text</translation>
    </message>
    <message>
        <source>Texto mostrado</source>
        <translation>Text shown</translation>
    </message>
    <message>
        <source>Texto oculto</source>
        <translation>Text hidden</translation>
    </message>
    <message>
        <source>Buscar en el texto</source>
        <translation>Find in the text</translation>
    </message>
    <message>
        <source>&amp;Buscar:</source>
        <translation>&amp;Find:</translation>
    </message>
    <message>
        <source>Este libro no tiene texto</source>
        <translation>This book has no text</translation>
    </message>
    <message>
        <source>No se encuentra «%1»</source>
        <translation>«%1» not found</translation>
    </message>
    <message>
        <source>Encontrado en «%1»</source>
        <translation>Found in «%1»</translation>
    </message>
    <message>
        <source>Encontrado en «%1», título «%2»</source>
        <translation>Found in «%1», heading «%2»</translation>
    </message>
    <message>
        <source>No hay texto que copiar</source>
        <translation>No text to copy</translation>
    </message>
    <message>
        <source>Copiado</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>Texto al %1 %</source>
        <translation>Text at %1 %</translation>
    </message>
    <message>
        <source>Tipo de letra</source>
        <translation>Font</translation>
    </message>
</context>
</TS>
