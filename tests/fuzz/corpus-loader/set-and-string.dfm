object Form1: TForm1
  object Label1: TLabel
    Caption = 'it''s'
    Font.Style = [fsBold, fsItalic]
  end
end
