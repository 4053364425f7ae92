<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>About</name>
    <message>
        <source> КБ</source>
        <translation> KB</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Добавить в плейлист, ничего не запуская.</source>
        <translation>Add to the playlist without starting anything.</translation>
    </message>
    <message>
        <source>Запустить свой плеер, не передавая файлы уже запущенному.</source>
        <translation>Start a player of its own instead of handing over to a running one.</translation>
    </message>
    <message>
        <source>Начать с пустого плейлиста, не трогая сохранённый.</source>
        <translation>Start with an empty playlist, leaving the kept one as it is.</translation>
    </message>
    <message>
        <source>ksr3.1, проигрыватель со сменными скинами.</source>
        <translation>ksr3.1, a skinnable media player.</translation>
    </message>
    <message>
        <source>файлы</source>
        <translation>files</translation>
    </message>
    <message>
        <source>Медиафайлы, папки, плейлисты .pls или адреса file:// для воспроизведения.</source>
        <translation>Media files, folders, .pls playlists or file:// URIs to play.</translation>
    </message>
    <message>
        <source>[ФАЙЛ|ПАПКА|URI...]</source>
        <translation>[FILE|FOLDER|URI...]</translation>
    </message>
    <message>
        <source>Показать эту справку.</source>
        <translation>Show this help.</translation>
    </message>
    <message>
        <source>Показать версию.</source>
        <translation>Show the version.</translation>
    </message>
</context>
<context>
    <name>Controls</name>
    <message>
        <source>%1 из %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>Не удалось открыть вывод звука: звуковой сервер не отвечает</source>
        <translation>Cannot open the sound output: the sound server does not answer</translation>
    </message>
    <message>
        <source>Ресурс не найден.</source>
        <translation>Resource not found.</translation>
    </message>
    <message>
        <source>Ресурс занят или недоступен.</source>
        <translation>Resource busy or not available.</translation>
    </message>
    <message>
        <source>Не удалось открыть ресурс для чтения.</source>
        <translation>Could not open resource for reading.</translation>
    </message>
    <message>
        <source>Не удалось прочитать из ресурса.</source>
        <translation>Could not read from resource.</translation>
    </message>
    <message>
        <source>Не удалось произвести позиционирование в ресурсе.</source>
        <translation>Could not perform seek on resource.</translation>
    </message>
    <message>
        <source>Неправомочный доступ к ресурсу.</source>
        <translation>Not authorized to access resource.</translation>
    </message>
    <message>
        <source>Не удалось определить тип потока.</source>
        <translation>Could not determine type of stream.</translation>
    </message>
    <message>
        <source>Тип потока отличается от обрабатываемого этим элементом.</source>
        <translation>The stream is of a different type than handled by this element.</translation>
    </message>
    <message>
        <source>Нет кодека для обработки данного типа потока.</source>
        <translation>There is no codec present that can handle the stream&apos;s type.</translation>
    </message>
    <message>
        <source>Не удалось декодировать поток.</source>
        <translation>Could not decode stream.</translation>
    </message>
    <message>
        <source>Не удалось демультиплексировать поток.</source>
        <translation>Could not demultiplex stream.</translation>
    </message>
    <message>
        <source>Поток имеет неверный формат.</source>
        <translation>The stream is in the wrong format.</translation>
    </message>
    <message>
        <source>Поток зашифрован и его расшифровка не поддерживается.</source>
        <translation>The stream is encrypted and decryption is not supported.</translation>
    </message>
    <message>
        <source>В вашей установке GStreamer отсутствует модуль.</source>
        <translation>Your GStreamer installation is missing a plug-in.</translation>
    </message>
    <message>
        <source>Файл MIDI больше 16 МБ: не прочитан</source>
        <translation>MIDI file over 16 MB: not read</translation>
    </message>
    <message>
        <source>Песня MIDI длиннее, чем вмещает длина в миллисекундах (около 596 часов): не воспроизводится</source>
        <translation>MIDI song longer than a length in milliseconds holds (about 596 hours): not played</translation>
    </message>
</context>
<context>
    <name>KeptPlaylist</name>
    <message>
        <source>слишком большой</source>
        <translation>too large</translation>
    </message>
    <message>
        <source>не текст</source>
        <translation>not text</translation>
    </message>
    <message>
        <source>строка %1 — не ключ=значение</source>
        <translation>line %1 is no key=value</translation>
    </message>
    <message>
        <source>&quot;%1&quot; задан дважды</source>
        <translation>&quot;%1&quot; given twice</translation>
    </message>
    <message>
        <source>&quot;%1&quot; — не число</source>
        <translation>&quot;%1&quot; is no count</translation>
    </message>
    <message>
        <source>нет &quot;entries&quot;</source>
        <translation>no &quot;entries&quot;</translation>
    </message>
    <message>
        <source>запись за концом списка</source>
        <translation>the entry is beyond the list</translation>
    </message>
    <message>
        <source>Сохранённый плейлист не восстановлен: %1</source>
        <translation>The kept playlist is not restored: %1</translation>
    </message>
    <message>
        <source> (отложен как %1)</source>
        <translation> (kept as %1)</translation>
    </message>
    <message>
        <source>; он остаётся на месте и не заменяется при выходе</source>
        <translation>; it stays where it is and is not replaced at the end</translation>
    </message>
    <message>
        <source>нет файла %1</source>
        <translation>%1 is missing</translation>
    </message>
    <message>
        <source>%1 — не список путей</source>
        <translation>%1 is no list of paths</translation>
    </message>
    <message>
        <source>в %1 записей: %2, сохранялось: %3</source>
        <translation>%1 holds %2 entries, %3 were kept</translation>
    </message>
</context>
<context>
    <name>Playlist</name>
    <message>
        <source>. Список сохранён в &quot;%1&quot;</source>
        <translation>. The list is saved in &quot;%1&quot;</translation>
    </message>
    <message>
        <source>адреса %1: плеер открывает только файлы</source>
        <translation>%1 addresses: the player opens files only</translation>
    </message>
    <message>
        <source>неверные записи: %1</source>
        <translation>unreadable entries: %1</translation>
    </message>
    <message>
        <source>Список &quot;%1&quot;: пропущено записей: %2 (%3).</source>
        <translation>List &quot;%1&quot;: entries skipped: %2 (%3).</translation>
    </message>
    <message>
        <source>Список &quot;%1&quot; (XSPF): ошибка в строке %2: %3; прочитано записей: %4.</source>
        <translation>List &quot;%1&quot; (XSPF): error in line %2: %3; entries read: %4.</translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source>Не удалось открыть &quot;%1&quot;: воспроизводятся только локальные файлы</source>
        <translation>Cannot open &quot;%1&quot;: only local files are played</translation>
    </message>
    <message>
        <source>Нечего воспроизвести в &quot;%1&quot;</source>
        <translation>Nothing to play in &quot;%1&quot;</translation>
    </message>
    <message>
        <source>... и ещё сообщений: %1</source>
        <translation>... and %1 more reports</translation>
    </message>
    <message>
        <source>нет дисплея для окна: не заданы ни DISPLAY, ни WAYLAND_DISPLAY</source>
        <translation>no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set</translation>
    </message>
    <message>
        <source>не удалось подключиться к X-дисплею &quot;%1&quot;</source>
        <translation>cannot connect to the X display &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>ksr::TForm1</name>
    <message>
        <source>Воспроизвести</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Пробел</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Вперед</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>В начало</source>
        <translation>To start</translation>
    </message>
    <message>
        <source>В конец</source>
        <translation>To end</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Свернуть</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Панель скинов и папок</source>
        <translation>Skins and folders panel</translation>
    </message>
    <message>
        <source>Панель плейлиста</source>
        <translation>Playlist panel</translation>
    </message>
    <message>
        <source>Панель видео</source>
        <translation>Video panel</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Позиция</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Громкость</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>И</source>
        <translation>i</translation>
    </message>
    <message>
        <source>Загр</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Сохр</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Очист</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Удал.</source>
        <translation>Del.</translation>
    </message>
    <message>
        <source>Скины</source>
        <translation>Skins</translation>
    </message>
    <message>
        <source>Плейлист</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>выделен7</source>
        <translation>selected7</translation>
    </message>
    <message>
        <source>невыд6</source>
        <translation>unsel6</translation>
    </message>
    <message>
        <source>всего</source>
        <translation>total</translation>
    </message>
    <message>
        <source>сейчас</source>
        <translation>now</translation>
    </message>
    <message>
        <source>Очистка</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Звуковые файлы|*.mp3;*.mid;*.midi;*.wav;*.wma;*.wmv;|Все файлы|*.*</source>
        <translation>Sound files|*.mp3;*.mid;*.midi;*.wav;*.wma;*.wmv;|All files|*.*</translation>
    </message>
    <message>
        <source>Лист воспроизведения|*.pls|Все плейлисты|*.pls;*.m3u;*.m3u8;*.xspf</source>
        <translation>Playlist|*.pls|All playlists|*.pls;*.m3u;*.m3u8;*.xspf</translation>
    </message>
    <message>
        <source>Лист воспроизведения|*.pls</source>
        <translation>Playlist|*.pls</translation>
    </message>
    <message>
        <source>Загрузить папку</source>
        <translation>Load folder</translation>
    </message>
    <message>
        <source>Загрузить плейлист</source>
        <translation>Load playlist</translation>
    </message>
    <message>
        <source>Загрузить файл</source>
        <translation>Load file</translation>
    </message>
    <message>
        <source>Воспроизвести (Пробел)</source>
        <translation>Play (Space)</translation>
    </message>
    <message>
        <source>Пауза (Пробел)</source>
        <translation>Pause (Space)</translation>
    </message>
    <message>
        <source>Назад (← на 5 с)</source>
        <translation>Back (← 5 s)</translation>
    </message>
    <message>
        <source>Вперед (→ на 5 с)</source>
        <translation>Forward (→ 5 s)</translation>
    </message>
    <message>
        <source>В начало (Home)</source>
        <translation>To start (Home)</translation>
    </message>
    <message>
        <source>В конец (End)</source>
        <translation>To end (End)</translation>
    </message>
    <message>
        <source>Открыть файл (Ctrl+O)</source>
        <translation>Open file (Ctrl+O)</translation>
    </message>
    <message>
        <source>Удалить (Delete)</source>
        <translation>Delete (Delete)</translation>
    </message>
</context>
<context>
    <name>ksr::TForm3</name>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Команда ksr3.1</source>
        <translation>The ksr3.1 team</translation>
    </message>
    <message>
        <source>Команда ksr3.1 — KSR 3.1</source>
        <translation>The ksr3.1 team — KSR 3.1</translation>
    </message>
    <message>
        <source>Версия 3.0</source>
        <translation>Version 3.0</translation>
    </message>
    <message>
        <source>Автор: ведущий разработчик</source>
        <translation>Author: lead developer</translation>
    </message>
    <message>
        <source>Сделано для Linux</source>
        <translation>Made for Linux</translation>
    </message>
    <message>
        <source>2026, Команда ksr3.1</source>
        <translation>2026, the ksr3.1 team</translation>
    </message>
    <message>
        <source>Доступная физическая память: </source>
        <translation>Available physical memory: </translation>
    </message>
    <message>
        <source>Загрузка памяти: </source>
        <translation>Memory load: </translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ksr::Tf_about</name>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>главное</source>
        <translation>main</translation>
    </message>
    <message>
        <source>Загрузка памяти: </source>
        <translation>Memory load: </translation>
    </message>
    <message>
        <source>Доступная физическая память: </source>
        <translation>Available physical memory: </translation>
    </message>
    <message>
        <source>Версия 3.1, сборка 2026 года</source>
        <translation>Version 3.1, 2026 build</translation>
    </message>
    <message>
        <source>Хорошо</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>информация</source>
        <translation>information</translation>
    </message>
    <message>
        <source>дополнительно</source>
        <translation>more</translation>
    </message>
    <message>
        <source>Персонал компании:</source>
        <translation>Company staff:</translation>
    </message>
    <message>
        <source>Руководитель проекта</source>
        <translation>Project lead</translation>
    </message>
    <message>
        <source>Художник скинов</source>
        <translation>Skin artist</translation>
    </message>
    <message>
        <source>Инженер по тестированию</source>
        <translation>Test engineer</translation>
    </message>
    <message>
        <source>Технический писатель</source>
        <translation>Technical writer</translation>
    </message>
    <message>
        <source>Команда ksr3.1</source>
        <translation>The ksr3.1 team</translation>
    </message>
    <message>
        <source>Программирование:</source>
        <translation>Programming:</translation>
    </message>
    <message>
        <source>Ведущий разработчик</source>
        <translation>Lead developer</translation>
    </message>
    <message>
        <source>Разработчик воспроизведения</source>
        <translation>Playback developer</translation>
    </message>
    <message>
        <source>© Команда ksr3.1, 2026</source>
        <translation>© The ksr3.1 team, 2026</translation>
    </message>
    <message>
        <source>Сделано для Linux</source>
        <translation>Made for Linux</translation>
    </message>
    <message>
        <source>Электронная почта:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>office@example.org - организационные вопросы</source>
        <translation>office@example.org - organisational questions</translation>
    </message>
    <message>
        <source>dev@example.org - вопросы по программам</source>
        <translation>dev@example.org - software questions</translation>
    </message>
    <message>
        <source>Официальный сайт нашей компании:</source>
        <translation>Our company&apos;s official site:</translation>
    </message>
</context>
</TS>
