<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>EditTable</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Some characters cannot be written in the system&apos;s code page (%1).</source>
        <translation>Некоторые символы нельзя записать в кодовой странице системы (%1).</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>Не удается создать папку %1.</translation>
    </message>
    <message>
        <source>The file was not read in full, so saving it would lose the rest of it.</source>
        <translation>Файл прочитан не полностью: при сохранении его остальная часть была бы потеряна.</translation>
    </message>
    <message>
        <source>The component database was not saved to
%1

%2</source>
        <translation>База данных компонентов не сохранена в файл
%1

%2</translation>
    </message>
    <message>
        <source>The print-out could not be written to the temporary folder
%1

%2</source>
        <translation>Не удалось записать страницу для печати во временную папку
%1

%2</translation>
    </message>
    <message>
        <source>There is not enough memory to make the print-out.</source>
        <translation>Недостаточно памяти, чтобы подготовить страницу для печати.</translation>
    </message>
    <message>
        <source>The component database
%1
will not be saved over, because this table does not hold all of it.

%2</source>
        <translation>База данных компонентов
%1
не будет перезаписана, так как эта таблица содержит ее не целиком.

%2</translation>
    </message>
    <message>
        <source>Some bytes of the file are no characters in the system&apos;s code page (%1); saving would replace them.</source>
        <translation>Некоторые байты файла не являются символами кодовой страницы системы (%1); при сохранении они были бы заменены.</translation>
    </message>
    <message>
        <source>The file has lines after the empty line that ends the table; saving would lose them.</source>
        <translation>В файле есть строки после пустой строки, которой заканчивается таблица; при сохранении они были бы потеряны.</translation>
    </message>
    <message>
        <source>Some lines have more fields than the header has columns; saving would lose the extra fields.</source>
        <translation>В некоторых строках больше полей, чем столбцов в заголовке; при сохранении лишние поля были бы потеряны.</translation>
    </message>
    <message>
        <source>There was not enough memory to load it.</source>
        <translation>Для ее загрузки не хватило памяти.</translation>
    </message>
    <message>
        <source>There was not enough memory to write it.</source>
        <translation>Для ее записи не хватило памяти.</translation>
    </message>
    <message>
        <source>The database editor could not be opened: there is not enough memory to load the component database
%1</source>
        <translation>Не удалось открыть редактор базы данных: недостаточно памяти, чтобы загрузить базу данных компонентов
%1</translation>
    </message>
    <message>
        <source>The row could not be added: there is not enough memory.</source>
        <translation>Не удалось добавить строку: недостаточно памяти.</translation>
    </message>
    <message>
        <source>The row could not be deleted: there is not enough memory.</source>
        <translation>Не удалось удалить строку: недостаточно памяти.</translation>
    </message>
    <message>
        <source>The table could not be sorted: there is not enough memory.</source>
        <translation>Не удалось отсортировать таблицу: недостаточно памяти.</translation>
    </message>
</context>
<context>
    <name>Corvale</name>
    <message>
        <source>Chromatogramm Files (*.stg);;All Files (*)</source>
        <translation>Файлы хроматограмм Vantaro (*.stg);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Components not found: </source>
        <translation>Не найденные компоненты:</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Расхожд</translation>
    </message>
    <message>
        <source>Eluent</source>
        <translation>Вещество</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Группа</translation>
    </message>
    <message>
        <source>Grp</source>
        <translation>Группа</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Индекс</translation>
    </message>
    <message>
        <source>MM, g/mol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mass%</source>
        <translation>Масс%</translation>
    </message>
    <message>
        <source>Method 1</source>
        <translation>Исследовательский метод</translation>
    </message>
    <message>
        <source>Method 2</source>
        <translation>Моторный метод</translation>
    </message>
    <message>
        <source>Mol%</source>
        <translation>Моль%</translation>
    </message>
    <message>
        <source>Norma</source>
        <translation>Норматив</translation>
    </message>
    <message>
        <source>Open chromatogramm</source>
        <translation>Открыть хроматограмму</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Давление</translation>
    </message>
    <message>
        <source>Ro</source>
        <translation>Плотность</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Summa</source>
        <translation>Сумма</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Vol%</source>
        <translation>Об%</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчет</translation>
    </message>
    <message>
        <source>The report could not be written to the folder %1.</source>
        <translation>Не удалось записать отчет в папку %1.</translation>
    </message>
    <message>
        <source>There is not enough memory to make the report.</source>
        <translation>Недостаточно памяти, чтобы составить отчет.</translation>
    </message>
    <message>
        <source>There is not enough memory to calculate and show the results. The chromatogram list and the results stay as they were.</source>
        <translation>Недостаточно памяти, чтобы рассчитать и показать результаты. Список хроматограмм и результаты остались прежними.</translation>
    </message>
    <message>
        <source>%1 in all, the first %2: </source>
        <translation> всего %1, первые %2: </translation>
    </message>
</context>
<context>
    <name>CorvaleClass</name>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:8.25pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;a href=&quot;http://www.merivex.ru&quot;&gt;&lt;span style=&quot; text-decoration: underline; color:#0000ff;&quot;&gt;http://www.merivex.ru&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:8.25pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Corvale calculation for Vantaro&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:8.25pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-weight:600;&quot;&gt;Дополнительный расчет &quot;Corvale&quot; для программы Vantaro&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Дополнительные расчеты</translation>
    </message>
    <message>
        <source>Chromatogrammes:</source>
        <translation>Хроматограммы:</translation>
    </message>
    <message>
        <source>Components:</source>
        <translation>Компоненты:</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>База данных</translation>
    </message>
    <message>
        <source>Corvale</source>
        <translation>Детальный углеводородный анализ бензинов</translation>
    </message>
    <message>
        <source>Mass%</source>
        <translation>Масс%</translation>
    </message>
    <message>
        <source>Middle by Group</source>
        <translation>Среднее по группе</translation>
    </message>
    <message>
        <source>Mol%</source>
        <translation>Моль%</translation>
    </message>
    <message>
        <source>Oktane rating</source>
        <translation>Октановое число</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Recalc</source>
        <translation>Перерасчет</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчет</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Volume%</source>
        <translation>Об%</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report settings</source>
        <translation>Настройки отчета</translation>
    </message>
    <message>
        <source>Показать массовые %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показать мольные %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показать объемные %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показать октановые числа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показать пики %</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
