<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>Message</name>
    <message>
        <source>File not found</source>
        <translation>Файл не найден</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Недопустимое имя файла</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Слишком много открытых файлов</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Доступ к файлу запрещён</translation>
    </message>
    <message>
        <source>Read beyond end of file</source>
        <translation>Чтение за концом файла</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Диск переполнен</translation>
    </message>
    <message>
        <source>I/O error {errno}</source>
        <translation>Ошибка ввода-вывода: {reason}</translation>
    </message>
    <message>
        <source>Cannot create file {path}</source>
        <translation>Не удаётся создать файл {path}</translation>
    </message>
    <message>
        <source>Resource {1} not found</source>
        <translation>Ресурс {1} не найден</translation>
    </message>
    <message>
        <source>JPEG error #{errno}</source>
        <translation>Ошибка JPEG №{errno}</translation>
    </message>
    <message>
        <source>Invalid trigger file</source>
        <translation>Недопустимый файл триггера</translation>
    </message>
    <message>
        <source>libsodium cannot be initialised</source>
        <translation>Не удаётся инициализировать libsodium</translation>
    </message>
    <message>
        <source>The editor password must not be empty</source>
        <translation>Пароль редактора не может быть пустым</translation>
    </message>
    <message>
        <source>Saved, durability not confirmed: {cause}</source>
        <translation>Сохранено, но запись на диск не подтверждена: {cause}</translation>
    </message>
    <message>
        <source>Saved, temporary file not removed: {cause}</source>
        <translation>Сохранено, но временный файл не удалён: {cause}</translation>
    </message>
    <message>
        <source>Library folder &quot;{shortpath}&quot; named by {term} does not exist</source>
        <translation>Папка библиотеки «{shortpath}», указанная {term}, не существует</translation>
    </message>
    <message>
        <source>Library folder &quot;{shortpath}&quot; named by {term} cannot be opened: {cause}</source>
        <translation>Папку библиотеки «{shortpath}», указанную {term}, не удаётся открыть: {cause}</translation>
    </message>
    <message>
        <source>Library folder &quot;{shortpath}&quot; named by {term} is not a folder</source>
        <translation>«{shortpath}», указанный {term} как папка библиотеки, не является папкой</translation>
    </message>
    <message>
        <source>Library folder &quot;{shortpath}&quot; named by {term} holds neither SYNC nor ASYNC</source>
        <translation>В папке библиотеки «{shortpath}», указанной {term}, нет ни SYNC, ни ASYNC</translation>
    </message>
    <message>
        <source>Library folder &quot;{shortpath}&quot; does not exist</source>
        <translation>Папка библиотеки «{shortpath}» не существует</translation>
    </message>
    <message>
        <source>{path}: {cause}</source>
        <translation>{path}: {cause}</translation>
    </message>
    <message>
        <source>{path} is a folder, not a settings file</source>
        <translation>{path} — папка, а не файл настроек</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Не обычный файл</translation>
    </message>
    <message>
        <source>File locked by another program</source>
        <translation>Файл заблокирован другой программой</translation>
    </message>
    <message>
        <source>The setting LibraryFolder holds no folder name (a value Qt cannot read as text), so it was passed over</source>
        <translation>Настройка LibraryFolder не содержит имени папки (её значение не читается как текст) и пропущена</translation>
    </message>
    <message>
        <source>{path} is not a regular file</source>
        <translation>{path} — не обычный файл</translation>
    </message>
    <message>
        <source>{path} is larger than {1} KiB, which no settings file is</source>
        <translation>{path} больше {1} КиБ, а файл настроек таким не бывает</translation>
    </message>
    <message>
        <source>{path}, line {line}: a group's name has no closing &quot;]&quot;</source>
        <translation>{path}, строка {line}: у имени группы нет закрывающей «]»</translation>
    </message>
    <message>
        <source>{path}, line {line}: &quot;{1}&quot; is no key=value line</source>
        <translation>{path}, строка {line}: «{1}» — не строка вида ключ=значение</translation>
    </message>
    <message>
        <source>{path}, line {line}: {1} is given a second time</source>
        <translation>{path}, строка {line}: {1} задан второй раз</translation>
    </message>
    <message>
        <source>{path}, line {line}: {1} must be true or false, not &quot;{2}&quot;</source>
        <translation>{path}, строка {line}: {1} должен быть true или false, а не «{2}»</translation>
    </message>
    <message>
        <source>{1} must be SYNC or ASYNC, not &quot;{2}&quot;</source>
        <translation>{1} должен быть SYNC или ASYNC, а не «{2}»</translation>
    </message>
    <message>
        <source>{1} must be 2 or 3 for SYNC, not &quot;{2}&quot;</source>
        <translation>{1} для SYNC должен быть 2 или 3, а не «{2}»</translation>
    </message>
    <message>
        <source>{1} must be 1, 2 or 3 for ASYNC, not &quot;{2}&quot;</source>
        <translation>{1} для ASYNC должен быть 1, 2 или 3, а не «{2}»</translation>
    </message>
    <message>
        <source>{1} is empty</source>
        <translation>{1} пуст</translation>
    </message>
    <message>
        <source>{1} is {2} bytes, more than {3}</source>
        <translation>{1} длиной {2} байт, больше {3}</translation>
    </message>
    <message>
        <source>{1} must be true or false, not &quot;{2}&quot;</source>
        <translation>{1} должен быть true или false, а не «{2}»</translation>
    </message>
    <message>
        <source>{cause}; individual variants are off</source>
        <translation>{cause}; индивидуальные варианты выключены</translation>
    </message>
    <message>
        <source>{cause}; every lab setting keeps its default</source>
        <translation>{cause}; все настройки лаборатории остаются по умолчанию</translation>
    </message>
    <message>
        <source>{cause}; nothing was changed</source>
        <translation>{cause}; ничего не изменено</translation>
    </message>
    <message>
        <source>{path} is a folder, not a progress file</source>
        <translation>{path} — папка, а не файл выполнения задания</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>input/output error</source>
        <translation>сбой носителя или устройства</translation>
    </message>
    <message>
        <source>too many levels of symbolic links</source>
        <translation>слишком много уровней символических ссылок</translation>
    </message>
    <message>
        <source>file exists</source>
        <translation>файл уже существует</translation>
    </message>
    <message>
        <source>device or resource busy</source>
        <translation>устройство или ресурс занято</translation>
    </message>
    <message>
        <source>text file busy</source>
        <translation>текстовый файл занят</translation>
    </message>
    <message>
        <source>invalid cross-device link</source>
        <translation>недопустимая ссылка между устройствами</translation>
    </message>
    <message>
        <source>stale file handle</source>
        <translation>устаревший дескриптор файла</translation>
    </message>
    <message>
        <source>no such device or address</source>
        <translation>нет такого устройства или адреса</translation>
    </message>
    <message>
        <source>no such device</source>
        <translation>нет такого устройства</translation>
    </message>
    <message>
        <source>resource temporarily unavailable</source>
        <translation>ресурс временно недоступен</translation>
    </message>
    <message>
        <source>interrupted system call</source>
        <translation>системный вызов прерван</translation>
    </message>
    <message>
        <source>cannot allocate memory</source>
        <translation>не удаётся выделить память</translation>
    </message>
    <message>
        <source>value too large for defined data type</source>
        <translation>значение слишком велико для типа данных</translation>
    </message>
    <message>
        <source>directory not empty</source>
        <translation>папка не пуста</translation>
    </message>
    <message>
        <source>too many links</source>
        <translation>слишком много ссылок</translation>
    </message>
    <message>
        <source>illegal seek</source>
        <translation>недопустимое позиционирование</translation>
    </message>
    <message>
        <source>bad file descriptor</source>
        <translation>неверный дескриптор файла</translation>
    </message>
    <message>
        <source>no locks available</source>
        <translation>нет доступных блокировок</translation>
    </message>
    <message>
        <source>operation not supported</source>
        <translation>операция не поддерживается</translation>
    </message>
    <message>
        <source>function not implemented</source>
        <translation>функция не реализована</translation>
    </message>
    <message>
        <source>resource deadlock avoided</source>
        <translation>предотвращена взаимная блокировка</translation>
    </message>
    <message>
        <source>connection timed out</source>
        <translation>время ожидания соединения истекло</translation>
    </message>
    <message>
        <source>transport endpoint is not connected</source>
        <translation>конечная точка передачи не подключена</translation>
    </message>
    <message>
        <source>connection reset by peer</source>
        <translation>соединение сброшено другой стороной</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>в соединении отказано</translation>
    </message>
    <message>
        <source>host is down</source>
        <translation>узел не работает</translation>
    </message>
    <message>
        <source>no route to host</source>
        <translation>нет маршрута до узла</translation>
    </message>
    <message>
        <source>remote I/O error</source>
        <translation>ошибка ввода-вывода на удалённой стороне</translation>
    </message>
    <message>
        <source>socket operation on non-socket</source>
        <translation>операция с сокетом применена не к сокету</translation>
    </message>
    <message>
        <source>error number {errno}</source>
        <translation>код ошибки {errno}</translation>
    </message>
</context>
<context>
    <name>Term</name>
    <message>
        <source>--library</source>
        <translation>параметром ‑‑library</translation>
    </message>
    <message>
        <source>QUORVANE_LIBRARY</source>
        <translation>переменной окружения QUORVANE_LIBRARY</translation>
    </message>
    <message>
        <source>the setting LibraryFolder</source>
        <translation>настройкой LibraryFolder</translation>
    </message>
    <message>
        <source>the working directory</source>
        <translation>рабочей папкой</translation>
    </message>
    <message>
        <source>the installed library</source>
        <translation>установленной программой</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Диск</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
</context>
</TS>
