<?xml version="1.0" encoding="UTF-8"?>
<!--
  Report page. Run by QtXmlPatterns as XSLT 2.0 in backwards-compatible mode.
  Numbers arrive formatted by the program and are copied as they stand.
  QtXmlPatterns sorts unstably, so the peak rows carry a second key, their position in document
  order, to keep peaks of equal time in component order.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

<xsl:template match="Report">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=Utf-8"/>
</head>
<body>
<h1>Детальный углеводородный анализ</h1>

<h1>Хроматограммы</h1>
<table width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="1">
<tr bgcolor="#f0f0f0"><td>Файл</td><td>название пробы</td></tr>
<xsl:apply-templates select="Files/File"/>
</table>

<div style="{check1}">
<h1>% Массовый</h1>
<table class="xxx" width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="1">
<tr><td>группа</td><td>парафины</td><td>изопарафины</td><td>ароматика</td><td>нафтены</td><td>олефины</td><td>оксигенаты</td><td>итого</td></tr>
<xsl:apply-templates select="Mass/Row"/>
<xsl:apply-templates select="MassSum/Row"/>
</table>
</div>

<div style="{check2}">
<h1>% Объемный</h1>
<table width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="1">
<tr><td>группа</td><td>парафины</td><td>изопарафины</td><td>ароматика</td><td>нафтены</td><td>олефины</td><td>оксигенаты</td><td>итого</td></tr>
<xsl:apply-templates select="Vol/Row"/>
<xsl:apply-templates select="VolSum/Row"/>
</table>
</div>

<div style="{check3}">
<h1>% Мольный</h1>
<table width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="1">
<tr><td>группа</td><td>парафины</td><td>изопарафины</td><td>ароматика</td><td>нафтены</td><td>олефины</td><td>оксигенаты</td><td>итого</td></tr>
<xsl:apply-templates select="Mol/Row"/>
<xsl:apply-templates select="MolSum/Row"/>
</table>
</div>

<div style="{check4}">
<h1>Пики</h1>
<table width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="1">
<tr bgcolor="#f0f0f0"><td>Компонент</td><td>Время</td><td>% Массовый</td><td>% Объемный</td><td>% Мольный</td></tr>
<xsl:apply-templates select="Components/Component">
<xsl:sort select="MIDtime" data-type="number"/>
<xsl:sort select="position()" data-type="number"/>
</xsl:apply-templates>
<tr bgcolor="#f0f0f0"><td>Сумма определенных</td><td></td><td><xsl:value-of select="Components/Summa/Sm1"/></td><td><xsl:value-of select="Components/Summa/Sm2"/></td><td></td></tr>
<tr bgcolor="#f0f0f0"><td>Сумма неопределенных</td><td></td><td><xsl:value-of select="Components/Summa/Smu1"/></td><td><xsl:value-of select="Components/Summa/Smu2"/></td><td></td></tr>
</table>
</div>

<div style="{check5}">
<h1>Октановое число</h1>
<table width="100%" cellspacing="0" cellpadding="4" style="margin-top: 10px" border="0">
<tr><td>группа</td><td>исследовательский метод</td><td>моторный метод</td></tr>
<xsl:apply-templates select="Oktane/Element"/>
<xsl:apply-templates select="OktSum/Row"/>
</table>
</div>
</body>
</html>
</xsl:template>

<xsl:template match="File">
<tr bgcolor="#f8f8f8"><td><xsl:value-of select="Name"/></td><td><xsl:value-of select="Desc"/></td></tr>
</xsl:template>

<!-- Rows of the carbon tables, their sum rows and the octane sum row. -->
<xsl:template match="Row">
<tr bgcolor="#f8f8f8"><xsl:for-each select="Value"><td><xsl:value-of select="Data"/></td></xsl:for-each></tr>
</xsl:template>

<!-- A component repeats its name before every value; the row shows it once. -->
<xsl:template match="Component">
<tr bgcolor="#f8f8f8"><td><xsl:value-of select="Name[1]"/></td><td><xsl:value-of select="MIDtime"/></td><td><xsl:value-of select="CSen"/></td><td><xsl:value-of select="CVol"/></td><td><xsl:value-of select="CMol"/></td></tr>
</xsl:template>

<xsl:template match="Element">
<tr bgcolor="#f8f8f8"><td><xsl:value-of select="Name"/></td><td><xsl:value-of select="Method1"/></td><td><xsl:value-of select="Method2"/></td></tr>
</xsl:template>

</xsl:stylesheet>
