INSERT INTO Files (FilesId, MdlId, FileType, Ext1, FrFile, ToFile) VALUES
 -- The empty year template belongs to every installation: it keeps the
 -- start-up list of the shell's files from ever being empty in a sound
 -- installation (an empty list means a damaged one). Shipped report
 -- templates are listed after it by the installation.
 (0, 16, '1', '0', 'KVDATF.MDB', 'KVDATF.MDB');
