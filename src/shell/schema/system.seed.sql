INSERT INTO SysSetting (SetName, SetValue) VALUES ('DbPassword', 'qd5718vox');
